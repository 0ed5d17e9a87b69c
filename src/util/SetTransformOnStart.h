#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

// Moves under the object with a tag on the first frame and sets its placement there.
class SetTransformOnStart : public Component {
    PG_COMPONENT(SetTransformOnStart)
public:
    static void Reflect(Reflector<SetTransformOnStart>& r);

    void Start() override;

    std::string parentTag;
    bool local = true;
    bool changePosition = false;
    Vec3 position{0.0f};
    bool changeRotation = false;
    Vec3 rotation{0.0f};
    bool changeScale = false;
    Vec3 scale{1.0f};
};

}  // namespace pg
