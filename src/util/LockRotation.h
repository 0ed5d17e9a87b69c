#pragma once
#include "platform/core/Core.h"

namespace pg {

// Keeps the world rotation it was created with.
class LockRotation : public Component {
    PG_COMPONENT(LockRotation)
public:
    static void Reflect(Reflector<LockRotation>& r);

    void Awake() override;
    void Update() override;

    Quat rot{1, 0, 0, 0};
};

}  // namespace pg
