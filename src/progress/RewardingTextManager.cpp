#include "progress/RewardingTextManager.h"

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
    if (list) {
        shown = (*list)[Engine::instance->random().Index(list->size())];
    }
    if (Text* t = text.get()) t->text = shown;
    if (Animator* a = animator.get()) a->Play("Show");
}

void RewardingTextManager::FinishedAnimating() {
    animating = false;
}

}  // namespace pg
