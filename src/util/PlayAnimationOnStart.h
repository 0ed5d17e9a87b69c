#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Animator;

// Plays one animation state on the first frame.
class PlayAnimationOnStart : public Component {
    PG_COMPONENT(PlayAnimationOnStart)
public:
    static void Reflect(Reflector<PlayAnimationOnStart>& r);

    Ref<Animator> animator;
    std::string animationName;

    void Start() override;
};

}  // namespace pg
