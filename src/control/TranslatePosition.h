#pragma once
#include "platform/core/Core.h"

namespace pg {

// Moves its object at a fixed velocity in world axes.
class TranslatePosition : public Component {
    PG_COMPONENT(TranslatePosition)
public:
    static void Reflect(Reflector<TranslatePosition>& r);

    void FixedUpdate() override;

    Vec3 translation{0.0f};
};

}  // namespace pg
