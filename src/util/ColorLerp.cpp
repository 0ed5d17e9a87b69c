/*
 * Tints a sprite each frame from a base colour read once at start, so the flash does not build up
 * from frame to frame.
 */
#include "util/ColorLerp.h"

#include "platform/core/Reflector.h"
#include "platform/render/SpriteRenderer.h"

namespace pg {

void ColorLerp::Reflect(Reflector<ColorLerp>& r) {
    r.Field("originalColor", &ColorLerp::originalColor);
    r.Field("flashColor", &ColorLerp::flashColor);
    r.Field("sprite", &ColorLerp::sprite);
    r.Field("colorAmount", &ColorLerp::colorAmount);
}

void ColorLerp::Start() {
    // Replaces whatever the scene put in originalColor, unless no sprite is set.
    if (SpriteRenderer* s = sprite.get()) originalColor = s->color();
}

void ColorLerp::Update() {
    SpriteRenderer* s = sprite.get();
    if (!s) return;
    // Added, not blended: alpha goes past 1 at full flash, as authored.
    const Color& o = originalColor;
    const Color& f = flashColor;
    // With the default flashColor, a colorAmount of 0.5 adds 0.1 to each channel.
    s->SetColor({o.r + f.r * colorAmount, o.g + f.g * colorAmount, o.b + f.b * colorAmount,
                 o.a + f.a * colorAmount});
}

}  // namespace pg
