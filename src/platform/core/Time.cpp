/*
 * Holds the clock values as static state shared by the whole process.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace pg {

float Time::deltaTime_ = 0.0f;
float Time::unscaledDeltaTime_ = 0.0f;
float Time::fixedDeltaTime_ = 0.02f;
float Time::timeScale_ = 1.0f;
float Time::maximumDeltaTime_ = 1.0f / 3.0f;
double Time::time_ = 0.0;
double Time::fixedTime_ = 0.0;
double Time::unscaledTime_ = 0.0;
uint64_t Time::frameCount_ = 0;
bool Time::inFixedStep_ = false;

void Time::SetTimeScale(float scale) {
    // NaN and infinity fall back to 1, and negative scales become 0, so scaled time cannot run
    // backwards.
    timeScale_ = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}

void Time::SetFixedDeltaTime(float seconds) {
    // Below a tenth of a millisecond the fixed loop would never catch up.
    if (std::isfinite(seconds) && seconds >= 1e-4f) fixedDeltaTime_ = seconds;
}

// Repeats the initial values above; change both together.
void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1.0f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    time_ = fixedTime_ = unscaledTime_ = 0.0;
    frameCount_ = 0;
    inFixedStep_ = false;
}

}  // namespace pg
