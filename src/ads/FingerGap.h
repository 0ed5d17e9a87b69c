#pragma once
#include "platform/core/Core.h"

namespace pg {

class RectTransform;

// On the area that holds them, keeps one button (Finish) a finger's width above another (the
// skip offer), shown or not: touching, a finger aimed at one pressed the other. The gap is a share
// of the screen's short side, 12 % being 8 mm on a 68 mm wide phone (a tablet gets more, which it
// has room for). The button only rises from where it was laid out, never sinks.
class FingerGap : public Component {
    PG_COMPONENT(FingerGap)
public:
    static void Reflect(Reflector<FingerGap>& r);

    void OnEnable() override { Update(); }
    void Update() override;
    // The gap in screen pixels on a screen of that size.
    static float GapPixels(float width, float height);

    Ref<RectTransform> upper;
    Ref<RectTransform> lower;
    static constexpr float kShortSideShare = 0.12f;

private:
    bool rested_ = false;
    float restY_ = 0.0f;
};

}  // namespace pg
