#pragma once
#include <vector>

#include "platform/haptics/HapticsBackend.h"

namespace pg {

// Headless haptics: keeps each pulse with the unscaled time it was given. canVibrate
// stands for the device having a motor.
class RecordingHapticsBackend : public HapticsBackend {
public:
    struct Given {
        VibrationType type;
        double time;
    };
    explicit RecordingHapticsBackend(bool canVibrate = true) : canVibrate_(canVibrate) {}

    const char* name() const override { return "recording"; }
    void Open() override { ++opens_; }
    void Close() override { ++closes_; }
    bool CanVibrate() const override { return canVibrate_; }
    void Pulse(VibrationType type, const HapticPattern& pattern) override;

    const std::vector<Given>& pulses() const { return pulses_; }
    std::vector<VibrationType> kinds() const;
    int opens() const { return opens_; }
    int closes() const { return closes_; }
    void Clear() { pulses_.clear(); }

private:
    bool canVibrate_;
    int opens_ = 0;
    int closes_ = 0;
    std::vector<Given> pulses_;
};

}  // namespace pg
