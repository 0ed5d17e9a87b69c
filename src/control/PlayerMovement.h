#pragma once
#include "control/YRotationPlayerMovement.h"

namespace pg {

// Turns like YRotationPlayerMovement, but each drag turns relative to the heading the body had
// when the previous drag ended.
class PlayerMovement : public YRotationPlayerMovement {
    PG_COMPONENT(PlayerMovement)
public:
    static void Reflect(Reflector<PlayerMovement>& r);

    void Start() override;
    void Update() override;
};

}  // namespace pg
