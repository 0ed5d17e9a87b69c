#pragma once
#include "platform/core/Component.h"
#include "platform/ik/CcdSolveJob.h"

namespace pg {

// Base of the limits a CCD solver obeys on a bone (with useRotationLimits). A limit does
// nothing by itself: it measures the bone's turn from its default local rotation, which it
// takes when it awakes and again when a solver over it is initiated.
class RotationLimit : public Component {
public:
    Quat defaultLocalRotation() const { return defaultLocalRotation_; }
    void StoreDefaultLocalRotation();

    // The limit in the form the solve job takes.
    virtual CcdLimit Describe() const = 0;
    // The nearest allowed local rotation to localRotation.
    Quat Apply(const Quat& localRotation) const { return Describe().Apply(localRotation); }

    void Awake() override { StoreDefaultLocalRotation(); }

protected:
    Quat defaultLocalRotation_{1, 0, 0, 0};
};

}  // namespace pg
