/*
 * Finds one rumble device and plays patterns on it. Open settles on a single controller, joystick
 * or haptic handle, and Rumble sends a segment to whichever is set. Pulse plays segments that
 * start at once and queues the others in due_, which Update drains as time passes, so both must
 * use the same clock. Close drops the queue, the handle and the subsystems, after which Open can
 * search again.
 */
#include "platform/haptics/SdlHapticsBackend.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pg {

namespace {
Uint16 Strength(float s) {
    // Scales to SDL's 16-bit motor range and truncates: 0.5 gives 32767.
    return static_cast<Uint16>(std::clamp(s, 0.0f, 1.0f) * 65535.0f);
}
}  // namespace

SdlHapticsBackend::~SdlHapticsBackend() {
    SdlHapticsBackend::Close();
}

bool SdlHapticsBackend::FindController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c)) {
                controller_ = c;
                return true;
            }
            // Opened but without rumble: it is closed before the next index is tried, or the
            // handle would leak.
            if (c) SDL_GameControllerClose(c);
            continue;
        }
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (j && SDL_JoystickHasRumble(j)) {
            joystick_ = j;
            return true;
        }
        if (j) SDL_JoystickClose(j);
    }
    return false;
}

bool SdlHapticsBackend::FindHaptic() {
    if (!hapticInitialized_) {
        // SDL counts subsystem initialisations, so the flag lets Close give back exactly the one
        // taken here.
        hapticInitialized_ = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (!hapticInitialized_) return false;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            return true;
        }
        if (h) SDL_HapticClose(h);
    }
    return false;
}

void SdlHapticsBackend::Open() {
    // Opening again keeps the device already found.
    if (CanVibrate()) return;
    if (!initialized_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("haptics: SDL game controllers unavailable (") +
                         SDL_GetError() + ")");
        } else {
            initialized_ = true;
        }
    }
#ifdef __ANDROID__
    // The phone's own vibrator first; a paired controller only without one.
    if (FindHaptic()) return;
    if (initialized_) FindController();
#else
    if (initialized_ && FindController()) return;
    FindHaptic();
#endif
}

void SdlHapticsBackend::Close() {
    due_.clear();
    // Devices are closed before their subsystems quit. Clearing the handles and flags afterwards
    // leaves a second Close, such as the destructor's, nothing to release.
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    joystick_ = nullptr;
    haptic_ = nullptr;
    if (hapticInitialized_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (initialized_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    hapticInitialized_ = false;
    initialized_ = false;
}

bool SdlHapticsBackend::CanVibrate() const {
    return controller_ != nullptr || joystick_ != nullptr || haptic_ != nullptr;
}

void SdlHapticsBackend::Rumble(const HapticSegment& s) {
    // At least 1 ms, so a negative duration cannot wrap to a huge unsigned value.
    Uint32 ms = static_cast<Uint32>(std::max(s.durationMs, 1));
    if (controller_) {
        SDL_GameControllerRumble(controller_, Strength(s.low), Strength(s.high), ms);
    } else if (joystick_) {
        SDL_JoystickRumble(joystick_, Strength(s.low), Strength(s.high), ms);
    } else if (haptic_) {
        SDL_HapticRumblePlay(haptic_, std::clamp(std::max(s.low, s.high), 0.0f, 1.0f), ms);
    }
}

void SdlHapticsBackend::Pulse(VibrationType, const HapticPattern& pattern) {
    if (!CanVibrate()) return;
    // A new pulse replaces the rest of the previous one, as a phone's generator does.
    due_.clear();
    now_ = std::max(now_, Time::unscaledTime());
    for (const auto& s : pattern.segments) {
        if (s.startMs <= 0) {
            Rumble(s);
        } else {
            // Milliseconds become seconds: with now_ at 5.0, the second rumble of Success (110 ms)
            // is due at 5.11.
            due_.push_back({now_ + s.startMs / 1000.0, s});
        }
    }
}

void SdlHapticsBackend::Update(double nowSeconds) {
    now_ = nowSeconds;
    // Only the front is tested, so a pattern must list its segments by ascending startMs;
    // otherwise an early one waits behind a later one.
    while (!due_.empty() && due_.front().at <= nowSeconds) {
        Rumble(due_.front().segment);
        due_.erase(due_.begin());
    }
}

}  // namespace pg
