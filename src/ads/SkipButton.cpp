/*
 * Carries the skip offer through showing, pressing, timing out and closing. Two flags steer it:
 * pressed stops the offer from being shown again and its countdown from dismissing it, and closed
 * also refuses further skips. Neither flag is reset here, so a new attempt needs a fresh component
 * or flags cleared elsewhere.
 */
#include "ads/SkipButton.h"

#include "ads/AdManager.h"
#include "ads/Countdown.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"

namespace pg {

void SkipButton::Reflect(Reflector<SkipButton>& r) {
    r.Field("animator", &SkipButton::animator);
    r.Field("skipText", &SkipButton::skipText);
    r.Field("skipImage", &SkipButton::skipImage);
    r.Field("loadingIcon", &SkipButton::loadingIcon);
    r.Field("countdownScript", &SkipButton::countdownScript);
    r.Method("Show", &SkipButton::Show);
    r.Method("Skip", &SkipButton::Skip);
    r.Method("Dismiss", &SkipButton::Dismiss);
    r.Method("CountDownFinish", &SkipButton::CountDownFinish);
    r.Method("Disable", &SkipButton::Disable);
    r.Method("Close", &SkipButton::Close);
}

void SkipButton::Show() {
    if (pressed || closed) return;
    gameObject()->SetActive(true);
    if (Animator* a = animator.get()) a->Play("Show");
    // Each showing starts the countdown afresh, so time used up in an earlier showing does not
    // count.
    if (Countdown* c = countdownScript.get()) c->ResetTimer();
}

void SkipButton::Skip() {
    // A skip after the attempt ended would raise the level a second time.
    if (closed) return;
    // Runs once per offer, so Dismiss is added to the advert's close event a single time. The
    // countdown is switched off so that it stops draining while the advert loads.
    if (!pressed) {
        pressed = true;
        if (GameObject* t = skipText.get()) t->SetActive(false);
        if (GameObject* i = skipImage.get()) i->SetActive(false);
        if (GameObject* l = loadingIcon.get()) l->SetActive(true);
        if (Countdown* c = countdownScript.get()) c->SetEnabled(false);
        if (AdManager* ads = AdManager::instance)
            ads->OnRewardedClose.AddListener(this, &SkipButton::Dismiss);
    }
    if (GameController* gc = GameController::instance) gc->Skip();
}

void SkipButton::Dismiss() {
    Log::Info("dismissing skip");
    if (Animator* a = animator.get()) a->Play("Hide");
}

void SkipButton::Close() {
    if (closed) return;
    closed = true;
    if (Button* b = GetComponent<Button>()) b->interactable = false;
    if (Countdown* c = countdownScript.get()) c->SetEnabled(false);
    // An offer that is already inactive has nothing to hide, so its animation is not played.
    if (gameObject()->activeSelf()) Dismiss();
}

void SkipButton::CountDownFinish() {
    if (!pressed) Dismiss();
}

void SkipButton::Disable() {
    gameObject()->SetActive(false);
}

}  // namespace pg
