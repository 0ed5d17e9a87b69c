#pragma once
#include "platform/core/Math.h"

namespace pg {

// A component that places its object's local x and y itself (a UI rectangle's layout). The
// object's Transform reports every plain position write to it, so the owner can take the
// written place as its own instead of undoing it on its next pass.
class PositionOwner {
public:
    virtual void OnLocalPositionWritten(const Vec3& localPosition) = 0;

protected:
    ~PositionOwner() = default;
};

}  // namespace pg
