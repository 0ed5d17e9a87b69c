#pragma once
#include "platform/core/Core.h"

namespace pg {

// Sits at a world offset from another object.
class FollowTransform : public Component {
    PG_COMPONENT(FollowTransform)
public:
    static void Reflect(Reflector<FollowTransform>& r);

    void Update() override;

    void SetFollowPosition(const Vec3& pos);

    Ref<Transform> transformToFollow;
    Vec3 followPosition{0.0f};
};

}  // namespace pg
