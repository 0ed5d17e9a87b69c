#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsIds.h"

namespace pg {

class Rigidbody;
struct JointDesc;

// A joint ties the Rigidbody on its own object to connectedBody (null: to the world). It is
// built in the world at the next physics step after it is enabled, from the bodies' poses at
// that moment, and taken out when the component is switched off or destroyed (Destroy takes
// effect at the end of the frame). Bodies joined by a joint do not collide with each other.
class Joint : public Component {
public:
    static constexpr const char* kTypeName = "Joint";

    Ref<Rigidbody> connectedBody;

    // Rebuilds the joint from its current settings at the next physics step. Settings made
    // before the joint is first built (right after AddComponent) need no call.
    void SettingsChanged();
    // What the world builds the joint from: each kind of joint describes its own settings.
    virtual JointDesc Describe() const = 0;
    // Whether the world holds a built constraint for it (both bodies exist).
    bool isBuilt() const;
    JointId handle() const { return handle_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    JointId handle_;
};

}  // namespace pg
