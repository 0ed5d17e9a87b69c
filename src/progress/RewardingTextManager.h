#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Animator;
class Text;

// Pops up a word of praise; one at a time, until the animation says it has gone.
class RewardingTextManager : public Component, public Slot<RewardingTextManager> {
    PG_COMPONENT(RewardingTextManager)
public:
    enum class RewardLevel { low = 0, medium = 1, high = 2 };
    PG_ENUM_NAMES(RewardLevel, RewardLevel::low, RewardLevel::medium, RewardLevel::high)

    static void Reflect(Reflector<RewardingTextManager>& r);

    void Start() override;
    void OnDestroy() override;

    void ShowReward(RewardLevel level);
    // Event lists pass the level as its number.
    void ShowRewardByNumber(int level) { ShowReward(static_cast<RewardLevel>(level)); }
    void FinishedAnimating();

    Ref<Animator> animator;
    Ref<Text> text;
    // Each word in one tier only, rising with the stars (LevelEndPanel::PraiseFor); a word
    // that mocks ("bruh!") or that claims more than the stars ("perfect!" short of three) is
    // none of them.
    const std::vector<std::string> lowStrings{"nice!", "cool!", "good!", "not bad!", "okay!"};
    const std::vector<std::string> mediumStrings{"great!",  "sweet!",    "awesome!",
                                                 "superb!", "splendid!", "terrific!"};
    const std::vector<std::string> highStrings{"perfect!",    "amazing!",     "incredible!",
                                               "phenomenal!", "magnificent!", "flawless!"};
    bool animating = false;
};

}  // namespace pg
