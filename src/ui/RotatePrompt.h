#pragma once
#include "platform/core/Core.h"

namespace pg {

// The game is laid out for a screen taller than it is wide. On a wider one (a phone turned on
// its side, a desktop window dragged wide) its panel covers the game and asks for the screen
// upright again, and takes the taps meanwhile; it goes as soon as the screen is upright.
class RotatePrompt : public Component {
    PG_COMPONENT(RotatePrompt)
public:
    static void Reflect(Reflector<RotatePrompt>& r);

    void Start() override;
    void Update() override;

    Ref<GameObject> panel;
    float maxAspect = 1.0f;  // width over height beyond which the panel shows

private:
    void Follow();
};

}  // namespace pg
