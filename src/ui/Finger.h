#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;

// The tutorial hand: sits under the pointer and plays "Down" and "Up" with each press and
// release. It lives on a screen-space canvas, whose world units are pixels.
class Finger : public Component {
    PG_COMPONENT(Finger)
public:
    static void Reflect(Reflector<Finger>& r);

    void Start() override;
    void Update() override;

    Ref<Animator> animator;
};

}  // namespace pg
