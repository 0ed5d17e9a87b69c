#pragma once
#include "platform/core/Math.h"

namespace pg {

template <class T>
class Reflector;

// The tints of a selectable's five states, how strongly they apply and how fast they fade.
struct ColorBlock {
    static constexpr const char* kTypeName = "ColorBlock";
    static void Reflect(Reflector<ColorBlock>& r);

    Color normalColor = Color::White();
    Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1.0f};
    Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time
};

}  // namespace pg
