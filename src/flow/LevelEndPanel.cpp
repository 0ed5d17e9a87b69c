/*
 * Fills and shows the card that closes an attempt. PlayManager calls ShowWin or ShowFail; both go
 * through Open, which activates the panel and exactly one of its two groups, and then write
 * whichever labels are assigned. A win also starts PopStars, which reveals the stars over time and
 * counts them in starsShown. Retry hands the reload to GameController, while CardUp lets other
 * code ask whether a card is showing without holding a reference to the panel.
 */
#include "flow/LevelEndPanel.h"

#include <algorithm>

#include "ads/ReviveCanvas.h"
#include "feedback/SoundManager.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "util/StringTable.h"

namespace pg {

void LevelEndPanel::Reflect(Reflector<LevelEndPanel>& r) {
    r.Field("winGroup", &LevelEndPanel::winGroup);
    r.Field("failGroup", &LevelEndPanel::failGroup);
    r.Field("titleText", &LevelEndPanel::titleText);
    r.Field("coinsText", &LevelEndPanel::coinsText);
    r.Field("failText", &LevelEndPanel::failText);
    r.Field("failHint", &LevelEndPanel::failHint);
    r.Field("stars", &LevelEndPanel::stars);
    r.Field("praise", &LevelEndPanel::praise);
    r.Field("winCard", &LevelEndPanel::winCard);
    r.Field("starInterval", &LevelEndPanel::starInterval);
    r.Method("Retry", &LevelEndPanel::Retry);
}

RewardingTextManager::RewardLevel LevelEndPanel::PraiseFor(int starCount) {
    // The word agrees with the stars the player sees pop in.
    if (starCount >= 3) return RewardingTextManager::RewardLevel::high;
    if (starCount == 2) return RewardingTextManager::RewardLevel::medium;
    // One star, zero and negative counts all end here.
    return RewardingTextManager::RewardLevel::low;
}

LevelEndPanel::FailWords LevelEndPanel::WordsFor(FailReason reason) {
    switch (reason) {
        case FailReason::HitBlock:
            return {"Hit a block!", "Steer round the blocks"};
        case FailReason::Water:
            return {"Fell in the water!", "Hold steady through the water"};
        case FailReason::FootOffHips:
            return {"Foot not under the hips!", "Stand the foot under the hips"};
        case FailReason::Leaned:
            return {"Leaned too far!", "Keep the hips over the feet"};
        // Breaks out to the general wording after the switch, which also serves a value outside
        // the enum.
        case FailReason::Fell:
            break;
    }
    return {"It fell!", "Hold the pose steady"};
}

bool LevelEndPanel::CardUp() {
    // Asked first because it needs no PlayManager; the end panel is reachable only through one.
    if (FindObjectOfType<ReviveCanvas>()) return true;
    PlayManager* pm = PlayManager::instance;
    LevelEndPanel* panel = pm ? pm->endPanel.get() : nullptr;
    return panel && panel->gameObject()->activeInHierarchy();
}

void LevelEndPanel::Open(bool win) {
    gameObject()->SetActive(true);
    if (GameObject* g = winGroup.get()) g->SetActive(win);
    if (GameObject* g = failGroup.get()) g->SetActive(!win);
}

void LevelEndPanel::ShowWin(int level, int starCount, int coinsEarned) {
    Open(true);
    if (Text* t = titleText.get()) t->text = StringTable::Tr("Level {} complete!", level);
    if (Text* t = coinsText.get()) t->text = "+" + std::to_string(coinsEarned);
    if (RewardingTextManager* p = praise.get()) p->ShowTierReward(PraiseFor(starCount));
    // Reset before the routine starts, since PopStars only ever adds to it.
    starsShown = 0;
    // PopStars indexes the stars without checking, so the count is bounded here: 5 earned with 3
    // animators gives 3, and a negative count gives 0.
    StartRoutine(PopStars(std::clamp(starCount, 0, static_cast<int>(stars.size()))));
}

void LevelEndPanel::ShowFail(FailReason reason) {
    Open(false);
    const FailWords words = WordsFor(reason);
    Log::Info(std::string("fail card: ") + words.title + " " + words.hint);
    if (Text* t = failText.get()) t->text = words.title;
    if (Text* t = failHint.get()) t->text = words.hint;
}

void LevelEndPanel::Retry() {
    GameController* gc = GameController::instance;
    // A second press does nothing. The flag is set only once a controller is found, so a press
    // made without one does not use up the retry.
    if (retried || !gc) return;
    retried = true;
    // The failure's own reload would follow this one.
    gc->StopAllRoutines();
    gc->Restart("Game Scene", 0.3f, true);
}

Routine LevelEndPanel::PopStars(int count) {
    SoundManager* sm = SoundManager::instance;
    for (int i = 0; i < count; ++i) {
        // Real time: the win may come during the slowed balance.
        co_await WaitForSecondsRealtime{starInterval};
        // An unassigned star is skipped, yet it still counts in starsShown and still gets its
        // chime.
        if (Animator* a = stars[static_cast<size_t>(i)].get()) a->Play("Show");
        ++starsShown;
        if (sm) {
            const AudioClipRef* chime[] = {&sm->star1, &sm->star2, &sm->star3};
            // The chimes rise with the first three stars; from index 3 on, the third is repeated.
            sm->PlaySound(*chime[std::min(i, 2)], 1.0f);
        }
    }
}

}  // namespace pg
