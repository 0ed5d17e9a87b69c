#pragma once
#include "platform/core/Core.h"

namespace pg {

class SpriteRenderer;

// A flash on a 2D sprite: the sprite's own colour brightened by flashColor, as far as
// colorAmount says (scene data or an animation drives it).
class ColorLerp : public Component {
    PG_COMPONENT(ColorLerp)
public:
    static void Reflect(Reflector<ColorLerp>& r);

    Color originalColor;
    Color flashColor{0.2f, 0.2f, 0.2f, 0.2f};
    Ref<SpriteRenderer> sprite;
    float colorAmount = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace pg
