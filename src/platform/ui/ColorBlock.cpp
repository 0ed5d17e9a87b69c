/*
 * Registers a colour block's state tints, multiplier and fade time with the reflector.
 */
#include "platform/ui/ColorBlock.h"

#include "platform/core/Reflector.h"

namespace pg {

void ColorBlock::Reflect(Reflector<ColorBlock>& r) {
    r.Field("normalColor", &ColorBlock::normalColor);
    r.Field("highlightedColor", &ColorBlock::highlightedColor);
    r.Field("pressedColor", &ColorBlock::pressedColor);
    r.Field("selectedColor", &ColorBlock::selectedColor);
    r.Field("disabledColor", &ColorBlock::disabledColor);
    // The default multiplier of 1 is the bottom of this range.
    r.Field("colorMultiplier", &ColorBlock::colorMultiplier).Range(1.0f, 5.0f);
    r.Field("fadeDuration", &ColorBlock::fadeDuration);
}

}  // namespace pg
