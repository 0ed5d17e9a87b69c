#pragma once
#include <vector>

#include "platform/haptics/HapticsBackend.h"

// SDL's own struct names, declared here to keep SDL.h out of the header.
struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier)
struct _SDL_Joystick;        // NOLINT(bugprone-reserved-identifier)
struct _SDL_Haptic;          // NOLINT(bugprone-reserved-identifier)

namespace pg {

// Rumble through SDL: the first game controller or joystick that can rumble (both motors,
// so a pattern has a low and a high strength), else SDL's haptic device, which on phones
// is the vibrator (one motor, the stronger of the two strengths). Later rumbles of a
// pattern are played from Update when their time comes.
class SdlHapticsBackend : public HapticsBackend {
public:
    ~SdlHapticsBackend() override;

    const char* name() const override { return "SDL"; }
    void Open() override;
    void Close() override;
    bool CanVibrate() const override;
    void Pulse(VibrationType type, const HapticPattern& pattern) override;
    void Update(double nowSeconds) override;

private:
    struct Due {
        double at;
        HapticSegment segment;
    };
    void Rumble(const HapticSegment& s);
    bool FindController();
    bool FindHaptic();

    bool initialized_ = false;
    bool hapticInitialized_ = false;
    _SDL_GameController* controller_ = nullptr;
    _SDL_Joystick* joystick_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
    double now_ = 0.0;
    std::vector<Due> due_;
};

}  // namespace pg
