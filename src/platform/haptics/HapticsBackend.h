#pragma once
#include <string>

#include "platform/haptics/HapticPattern.h"

namespace pg {

// The device edge of haptics. Open and Close bracket the use of the motors; a backend
// with no motor opens fine and reports that it cannot vibrate.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual const char* name() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool CanVibrate() const = 0;
    virtual void Pulse(VibrationType type, const HapticPattern& pattern) = 0;
    // Once a frame with the real time in seconds, for patterns of several rumbles.
    virtual void Update(double nowSeconds) { (void)nowSeconds; }
};

}  // namespace pg
