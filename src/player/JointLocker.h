#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Collider;
class FixedJoint;
class Rigidbody;

// A trigger volume that welds a listed body part to the level the first time it enters.
class JointLocker : public Component {
    PG_COMPONENT(JointLocker)
public:
    static void Reflect(Reflector<JointLocker>& r);

    void OnTriggerEnter(Collider* other) override;

    std::vector<Ref<Rigidbody>> targetJoints;
    Ref<FixedJoint> fj;
};

}  // namespace pg
