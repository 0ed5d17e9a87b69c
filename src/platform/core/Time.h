#pragma once
#include <cstdint>

namespace pg {

// The clocks of the frame loop. Scaled time follows timeScale; unscaled time does not. While
// the fixed steps run, deltaTime reads the fixed step length.
class Time {
public:
    // One frame of the simulated clock that headless runs and tools step by.
    static constexpr float kSimulatedFrameSeconds = 1.0f / 60.0f;

    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double fixedTime() { return fixedTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static uint64_t frameCount() { return frameCount_; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static bool inFixedStep() { return inFixedStep_; }

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float seconds);

private:
    friend class Engine;
    static void Reset();

    static float deltaTime_;
    static float unscaledDeltaTime_;
    static float fixedDeltaTime_;
    static float timeScale_;
    static float maximumDeltaTime_;
    static double time_;
    static double fixedTime_;
    static double unscaledTime_;
    static uint64_t frameCount_;
    static bool inFixedStep_;
};

}  // namespace pg
