/*
 * Runs the revive offer from press or timeout to its removal. Revive asks the game for the revive
 * and leaves DestroyCanvas waiting for the rewarded advert to complete, while Dismiss declines and
 * plays the hide animation. pressedRevive links the two paths: once it is set, the end of the
 * countdown no longer declines.
 */
#include "ads/ReviveCanvas.h"

#include "ads/AdManager.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"

namespace pg {

void ReviveCanvas::Reflect(Reflector<ReviveCanvas>& r) {
    r.Field("loadingIcon", &ReviveCanvas::loadingIcon);
    r.Field("reviveText", &ReviveCanvas::reviveText);
    r.Field("videoImage", &ReviveCanvas::videoImage);
    r.Method("Revive", &ReviveCanvas::Revive);
    r.Method("Dismiss", &ReviveCanvas::Dismiss);
    r.Method("CountDownFinish", &ReviveCanvas::CountDownFinish);
    r.Method("DestroyCanvas", &ReviveCanvas::DestroyCanvas);
}

void ReviveCanvas::Awake() {
    animator = GetComponent<Animator>();
}

void ReviveCanvas::Revive() {
    // A repeated press replaces the earlier listeners rather than stacking revives.
    if (AdManager* ads = AdManager::instance) {
        ads->OnRewardedComplete.RemoveAllListeners();
        // Registered before the game controller is called, so a completion raised within that call
        // would still find its listener.
        ads->OnRewardedComplete.AddListener(this, &ReviveCanvas::DestroyCanvas);
    }
    if (GameController* gc = GameController::instance) gc->Revive();
    // The swap to the loading icon happens on the first press; later presses still reach the game
    // controller above.
    if (!pressedRevive) {
        pressedRevive = true;
        if (GameObject* l = loadingIcon.get()) l->SetActive(true);
        if (GameObject* t = reviveText.get()) t->SetActive(false);
        if (GameObject* v = videoImage.get()) v->SetActive(false);
    }
}

void ReviveCanvas::Dismiss() {
    Log::Info("dismissing");
    if (GameController* gc = GameController::instance) gc->DismissRevive();
    if (Animator* a = animator.get()) a->Play("Hide");
}

void ReviveCanvas::CountDownFinish() {
    if (!pressedRevive) Dismiss();
}

void ReviveCanvas::DestroyCanvas() {
    Object::Destroy(gameObject());
}

}  // namespace pg
