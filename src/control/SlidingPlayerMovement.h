#pragma once
#include "platform/core/Core.h"

namespace pg {

class Rigidbody;

// Runs forward along world z and slides sideways to the steered lane x, turning toward the
// side it slides to.
class SlidingPlayerMovement : public Component {
    PG_COMPONENT(SlidingPlayerMovement)
public:
    static void Reflect(Reflector<SlidingPlayerMovement>& r);

    void Start() override;
    void FixedUpdate() override;

    Ref<Rigidbody> rb;
    float forwardSpeed = 15.0f;
    float forwardAccelerationLerpSpeed = 10.0f;
    float slidingLerpSpeed = 20.0f;
    float yRotationAmount = 5.0f;
    Vec3 lerping_Velocity{0.0f};
};

}  // namespace pg
