/*
 * Animates a hand on screen that shows the player which drag to make. Each frame Update first
 * looks for a selected handle, which dismisses the hint, then asks Stroke for the two end points
 * and hides everything if there are none. Otherwise it advances phase_ and places the hand with
 * StrokePoint. The ends are worked out anew each frame, so the hand follows a moving handle or
 * camera.
 */
#include "flow/FirstDragHint.h"

#include <algorithm>
#include <cmath>

#include "flow/LevelEndPanel.h"
#include "flow/PlayManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg {

void FirstDragHint::Reflect(Reflector<FirstDragHint>& r) {
    r.Field("visuals", &FirstDragHint::visuals);
    r.Field("hand", &FirstDragHint::hand);
    r.Field("handAnimator", &FirstDragHint::handAnimator);
    r.Field("caption", &FirstDragHint::caption);
    r.Field("level", &FirstDragHint::level);
    r.Field("strokeTime", &FirstDragHint::strokeTime);
}

Vec2 FirstDragHint::StrokePoint(const Vec2& from, const Vec2& to, float t) {
    constexpr float kRest = 0.2f;
    // The middle 0.6 of the phase carries the glide, clamped to a rest at each end. At t 0.35, s
    // is 0.25, which the smoothstep below eases to about 0.16.
    float s = std::clamp((t - kRest) / (1.0f - 2.0f * kRest), 0.0f, 1.0f);
    s = s * s * (3.0f - 2.0f * s);
    return from + (to - from) * s;
}

float FirstDragHint::CaptionTop() const {
    const RectTransform* rt = caption.get();
    // The pivot tells how much of the height lies above the anchor: y 100, height 80 and pivot 0.5
    // give 140.
    return rt ? rt->anchoredPosition.y + rt->sizeDelta.y * (1.0f - rt->pivot.y) : 0.0f;
}

bool FirstDragHint::Stroke(Vec2& from, Vec2& to) const {
    PlayManager* pm = PlayManager::instance;
    if (!pm || !pm->gameStarted || !pm->PoseCanChange() || pm->playerControllers.empty())
        return false;
    PlayerController* pc = pm->playerControllers[0].get();
    if (!pc || !pc->mainCamera || !pc->canvas || !pc->canvas->gameObject()->activeInHierarchy())
        return false;
    // A tie goes to the left hand.
    const bool left = pc->handLInaccuracy >= pc->handRInaccuracy;
    Transform* bone = (left ? pc->handL : pc->handR).get();
    const Vec3 goal = left ? pc->handLGoalPosition : pc->handRGoalPosition;
    for (const PlayerController::Handle& h : pc->allHandles) {
        if (h.bodyPart.get() != bone || !h.button) continue;
        from = PlayerController::ButtonScreenPoint(h);
        // The goal is an offset from the player's position, so that is added before projecting to
        // the screen.
        to = Vec2(pc->mainCamera->WorldToScreenPoint(pc->transform()->position() + goal));
        // A hand already on its goal has nothing to show.
        return glm::length(to - from) > 20.0f;
    }
    return false;
}

void FirstDragHint::Show(bool shown) {
    if (GameObject* v = visuals.get(); v && v->activeSelf() != shown) v->SetActive(shown);
}

void FirstDragHint::Update() {
    if (!dismissed && PlayManager::instance) {
        for (const Ref<PlayerController>& pc : PlayManager::instance->playerControllers)
            if (pc && pc->selectedHandle >= 0) dismissed = true;
    }
    Vec2 from, to;
    // Stroke comes last because it fills from and to, which count only when it returns true. While
    // hidden, phase_ stands still and later resumes from there.
    if (dismissed || ScoreManager::level != level || LevelEndPanel::CardUp() || !Stroke(from, to)) {
        Show(false);
        return;
    }
    Show(true);
    const float before = phase_;
    // Unscaled time keeps the hand moving when the game is slowed or stopped. strokeTime must not
    // be 0, as it divides here.
    phase_ = std::fmod(phase_ + Time::unscaledDeltaTime() / strokeTime, 1.0f);
    if (Animator* a = handAnimator.get()) {
        // Each clip starts on the one frame that crosses its mark. Both marks lie within the
        // rests, so the hand presses before it glides and lifts after it has arrived.
        if (before < 0.15f && phase_ >= 0.15f) a->Play("Down");
        if (before < 0.85f && phase_ >= 0.85f) a->Play("Up");
    }
    if (RectTransform* rt = hand.get()) rt->SetScreenPosition(StrokePoint(from, to, phase_));
}

}  // namespace pg
