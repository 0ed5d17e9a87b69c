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
    // The numbers are part of the interface: ShowRewardByNumber casts them straight to a level, so
    // reordering would change what existing events show.
    enum class RewardLevel { low = 0, medium = 1, high = 2 };
    PG_ENUM_NAMES(RewardLevel, RewardLevel::low, RewardLevel::medium, RewardLevel::high)

    static void Reflect(Reflector<RewardingTextManager>& r);

    void Start() override;
    void OnDestroy() override;

    void ShowReward(RewardLevel level);
    // The win card's praise: a word of the tier's list that stands in no higher list, so
    // that a word never claims more than the stars do ("perfect!" only at the top).
    void ShowTierReward(RewardLevel level);
    std::vector<std::string> TierWords(RewardLevel level) const;
    // Event lists pass the level as its number.
    void ShowRewardByNumber(int level) { ShowReward(static_cast<RewardLevel>(level)); }
    void FinishedAnimating();

    Ref<Animator> animator;
    Ref<Text> text;
    // Each list must keep at least one word, since the pick subtracts one from its size.
    const std::vector<std::string> lowStrings{"cool!",    "nice!",    "sweet!",   "wow!", "great!",
                                              "awesome!", "perfect!", "amazing!", "lit!", "fire!"};
    const std::vector<std::string> mediumStrings{
        "superb!",     "fantastic!", "sensational!", "splendid!", "wonderful!",
        "terrific!",   "brilliant!", "marvelous!",   "fabulous!", "amazing!",
        "incredible!", "perfect!",   "oh yeah!"};
    const std::vector<std::string> highStrings{
        "unbelievable!", "exceptional!", "remarkable!",  "extraordinary!", "perfect!",
        "phenomenal!",   "ridiculous!",  "magnificent!", "jeez louise!",   "bruh!"};
    bool animating = false;
};

}  // namespace pg
