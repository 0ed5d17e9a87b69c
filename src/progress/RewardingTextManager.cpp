/*
 * Shows a random word from one of three lists and plays the pop-up animation. Both show methods
 * share the animating flag: a request made while it is set is dropped, not queued, and
 * FinishedAnimating has to clear it before another word can appear. ShowReward draws from a whole
 * list, while ShowTierReward draws from what TierWords leaves of it.
 */
#include "progress/RewardingTextManager.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"

namespace pg {

void RewardingTextManager::Reflect(Reflector<RewardingTextManager>& r) {
    r.Field("animator", &RewardingTextManager::animator);
    r.Field("text", &RewardingTextManager::text);
    r.Method("ShowReward", &RewardingTextManager::ShowRewardByNumber);
    r.Method("FinishedAnimating", &RewardingTextManager::FinishedAnimating);
}

void RewardingTextManager::Start() {
    TakeSlot();
}

void RewardingTextManager::OnDestroy() {
    LeaveSlot();
}

void RewardingTextManager::ShowReward(RewardLevel level) {
    if (animating) return;
    animating = true;
    const std::vector<std::string>* list = nullptr;
    switch (level) {
        case RewardLevel::high:
            list = &highStrings;
            break;
        case RewardLevel::medium:
            list = &mediumStrings;
            break;
        case RewardLevel::low:
            list = &lowStrings;
            break;
    }
    std::string shown;
    // A number outside 0..2 matches no case and leaves the list null; the text is then blank, but
    // the animation still plays.
    if (list) {
        shown = (*list)[Engine::instance->random().Index(list->size())];
    }
    if (Text* t = text.get()) t->text = shown;
    if (Animator* a = animator.get()) a->Play("Show");
}

std::vector<std::string> RewardingTextManager::TierWords(RewardLevel level) const {
    // Lowest tier first, in the order of the enum's values: the level is used as an index, and
    // whatever follows it counts as higher.
    const std::vector<const std::vector<std::string>*> tiers{&lowStrings, &mediumStrings,
                                                             &highStrings};
    const size_t own = static_cast<size_t>(level);
    std::vector<std::string> words;
    // A negative number becomes a huge size_t in the cast, so this one test covers both ends.
    if (own >= tiers.size()) return words;
    // For low, "perfect!" and "amazing!" also stand in higher lists, so 8 of its 10 words remain;
    // medium loses only "perfect!", and high keeps its whole list.
    for (const std::string& word : *tiers[own]) {
        bool higher = false;
        for (size_t t = own + 1; t < tiers.size(); ++t)
            higher =
                higher || std::find(tiers[t]->begin(), tiers[t]->end(), word) != tiers[t]->end();
        if (!higher) words.push_back(word);
    }
    return words;
}

void RewardingTextManager::ShowTierReward(RewardLevel level) {
    if (animating) return;
    animating = true;
    const std::vector<std::string> words = TierWords(level);
    std::string shown = words.empty() ? "" : words[Engine::instance->random().Index(words.size())];
    if (Text* t = text.get()) t->text = shown;
    if (Animator* a = animator.get()) a->Play("Show");
}

void RewardingTextManager::FinishedAnimating() {
    animating = false;
}

}  // namespace pg
