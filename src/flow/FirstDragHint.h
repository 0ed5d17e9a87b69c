#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;
class RectTransform;

// The first level's hand: strokes from the hand handle that is furthest off to where that
// hand belongs, over and over, until the player drags anything.
class FirstDragHint : public Component {
    PG_COMPONENT(FirstDragHint)
public:
    static void Reflect(Reflector<FirstDragHint>& r);

    void Update() override;

    // The hand's place at phase t (0..1) of one stroke: a rest on the handle, an eased glide,
    // a rest on the goal.
    static Vec2 StrokePoint(const Vec2& from, const Vec2& to, float t);
    // The caption's top above its safe area's bottom, in canvas units (0 without one).
    float CaptionTop() const;

    // Shown and hidden as a whole; its children carry the hand and the caption.
    Ref<GameObject> visuals;
    Ref<RectTransform> hand;
    Ref<Animator> handAnimator;
    // Bottom-anchored in a safe area, as Finish is, so both banners lift it over Finish.
    Ref<RectTransform> caption;
    int level = 1;
    float strokeTime = 1.6f;
    // The player has dragged: the hint is done for this attempt.
    bool dismissed = false;

private:
    bool Stroke(Vec2& from, Vec2& to) const;
    void Show(bool shown);
    float phase_ = 0.0f;
};

}  // namespace pg
