#pragma once
#include "platform/core/Core.h"

namespace pg {

class Rigidbody;

// Runs along its facing and turns by the steered angle from a reference heading.
class YRotationPlayerMovement : public Component {
    PG_COMPONENT(YRotationPlayerMovement)
public:
    static void Reflect(Reflector<YRotationPlayerMovement>& r);

    void Start() override;
    void FixedUpdate() override;

    Ref<Rigidbody> rb;
    float speed = 15.0f;
    float turnSensitivity = 90.0f;
    float turnLerpSpeed = 20.0f;
    float accelerationLerpSpeed = 10.0f;
    Quat initialRotation{1, 0, 0, 0};
};

}  // namespace pg
