#include "level/TutorialTrigger.h"

#include "flow/LevelEndPanel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

void TutorialTrigger::Reflect(Reflector<TutorialTrigger>& r) {
    r.Field("canvasTemplate", &TutorialTrigger::canvasTemplate);
    r.Field("showOnStart", &TutorialTrigger::showOnStart);
    r.Field("action", &TutorialTrigger::action);
    r.Field("ignoreIfCompleteEarly", &TutorialTrigger::ignoreIfCompleteEarly);
    r.Field("sloMo", &TutorialTrigger::sloMo);
    r.Field("freezeTime", &TutorialTrigger::freezeTime);
    r.Field("canvas", &TutorialTrigger::canvas);
    r.Field("canvasAnimator", &TutorialTrigger::canvasAnimator);
    r.Field("showDelay", &TutorialTrigger::showDelay);
    r.Field("completionDelay", &TutorialTrigger::completionDelay);
    r.Field("headCollider", &TutorialTrigger::headCollider);
    r.Method("Complete", &TutorialTrigger::Complete);
}

void TutorialTrigger::Start() {
    if (showOnStart) {
        shown_ = true;
        StartRoutine(Show());
    } else {
        // Entry-shown prompts take no taps until they are up; entries still arrive.
        SetEnabled(false);
    }
}

void TutorialTrigger::Update() {
    if (LevelEndPanel::CardUp()) {
        GiveWay();
    } else if (action == InputAction::Click && Input::GetPointerDown()) {
        Complete();
    }
}

void TutorialTrigger::GiveWay() {
    Complete();
    // At once, not through the hide animation: the card's buttons must take the next tap.
    if (GameObject* c = canvas.get()) c->SetActive(false);
}

void TutorialTrigger::OnTriggerEnter(Collider* other) {
    if (completed_ || !other || !other->CompareTag("Player") || LevelEndPanel::CardUp()) return;
    if (action != InputAction::MoveHead) {
        if (shown_) return;
        shown_ = true;
        StartRoutine(Show());
    } else if (other == headCollider.get()) {
        Complete();
    }
}

Routine TutorialTrigger::Show() {
    if (ignoreIfCompleteEarly && action == InputAction::Click && Input::GetPointerDown()) {
        Object::Destroy(gameObject());
        co_return;
    }
    // The prompt itself slows the game, so its waits run on the wall clock.
    co_await WaitForSecondsRealtime{showDelay};
    // Removal waits for the end of the frame; a completion earlier in it must not show.
    if (completed_) co_return;
    if (LevelEndPanel::CardUp()) {
        GiveWay();
        co_return;
    }
    if (GameObject* prototype = canvasTemplate.get()) {
        GameObject* copy = Object::Instantiate(prototype);
        canvas = copy;
        canvasAnimator = copy->GetComponentInChildren<Animator>();
    }
    if (sloMo) {
        Time::SetTimeScale(kSlowTimeScale);
        Time::SetFixedDeltaTime(kSlowFixedStep);
    } else if (freezeTime) {
        Time::SetTimeScale(0.0f);
    }
    if (Animator* a = canvasAnimator.get()) a->Play(animationName);
    co_await WaitForSecondsRealtime{completionDelay};
    if (completed_) co_return;
    // Enabled, it answers the tap and gives way to an end card.
    SetEnabled(true);
}

void TutorialTrigger::Complete() {
    if (completed_) return;
    completed_ = true;
    // Both values are put back whether the prompt slowed time, froze it or did neither.
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(kFixedStep);
    if (Animator* a = canvasAnimator.get()) a->Play("Hide");
    Object::Destroy(gameObject());
}

}  // namespace pg
