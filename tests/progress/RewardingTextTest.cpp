/*
 * Checks the praise words shown for a score: which list a word is drawn from, how the win card's
 * tiers avoid repeats, and that one praise finishes before the next starts. A request picks a
 * word, puts it in the label and marks the manager as animating; further requests are ignored
 * until FinishedAnimating clears that mark. Loops that draw many words call it by hand, while the
 * last test lets the animation's end event do so.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ProgressFixture.h"
#include "platform/ui/Text.h"
#include "progress/RewardingTextManager.h"

namespace pg {
namespace {

using Level = RewardingTextManager::RewardLevel;

class RewardingTextTest : public test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        LoadScene(R"({"objects": [
          {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
          {"id": 2, "parent": 1, "template": "templates/progress/ProgressBar.json"}]})");
        RunFrames(1);
        praise = RewardingTextManager::instance;
        ASSERT_TRUE(praise);
        label = praise->text.get();
        ASSERT_TRUE(label);
    }
    static bool In(const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
    RewardingTextManager* praise = nullptr;
    Text* label = nullptr;
};

TEST_F(RewardingTextTest, EachLevelDrawsOnlyFromItsOwnList) {
    struct Case {
        Level level;
        const std::vector<std::string>* list;
    };
    for (Case c :
         {Case{Level::low, &praise->lowStrings}, Case{Level::medium, &praise->mediumStrings},
          Case{Level::high, &praise->highStrings}}) {
        std::set<std::string> seen;
        // The draws are random, so 300 of them make a missing entry very unlikely: for 13 equally
        // likely words, about 4 in 100 billion for a given one.
        for (int i = 0; i < 300; ++i) {
            praise->ShowReward(c.level);
            ASSERT_TRUE(In(*c.list, label->text)) << label->text;
            seen.insert(label->text);
            // Without this call the next request would be ignored and the loop would read the same
            // word 300 times.
            praise->FinishedAnimating();
        }
        // Both sides are counted as sets, so a word listed twice does not spoil the comparison.
        EXPECT_EQ(seen.size(), std::set<std::string>(c.list->begin(), c.list->end()).size())
            << "every entry turns up";
    }
    EXPECT_EQ(praise->lowStrings.size(), 10u);
    EXPECT_EQ(praise->mediumStrings.size(), 13u);
    EXPECT_EQ(praise->highStrings.size(), 10u);
    for (const auto* list : {&praise->lowStrings, &praise->mediumStrings, &praise->highStrings})
        EXPECT_TRUE(In(*list, "perfect!"));
    praise->ShowRewardByNumber(7);
    EXPECT_EQ(label->text, "") << "no such level: an empty praise";
}

// The win card's tiers: each word in one tier only, the tiers together the lists' 30 words.
TEST_F(RewardingTextTest, TierWordsStandInNoHigherTier) {
    const auto low = praise->TierWords(Level::low);
    const auto medium = praise->TierWords(Level::medium);
    const auto high = praise->TierWords(Level::high);
    // The top tier is its list unchanged; the lower ones lose the words that a higher list also
    // has.
    EXPECT_EQ(high, praise->highStrings);
    EXPECT_FALSE(In(medium, "perfect!"));
    EXPECT_TRUE(In(medium, "amazing!"));
    EXPECT_FALSE(In(low, "perfect!"));
    EXPECT_FALSE(In(low, "amazing!"));
    std::set<std::string> all;
    for (const auto* tier : {&low, &medium, &high})
        all.insert(tier->begin(), tier->end());
    EXPECT_EQ(all.size(), low.size() + medium.size() + high.size()) << "no word in two tiers";
    // The lists hold 10 + 13 + 10 = 33 entries. Three repeats fall away, two of them from
    // "perfect!", which stands in all three lists.
    EXPECT_EQ(all.size(), 30u);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        praise->ShowTierReward(Level::medium);
        ASSERT_TRUE(In(medium, label->text)) << label->text;
        seen.insert(label->text);
        praise->FinishedAnimating();
    }
    EXPECT_EQ(seen.size(), medium.size());
}

TEST_F(RewardingTextTest, OneRequestAtATimeUntilTheShowAnimationEnds) {
    praise->ShowReward(Level::low);
    const std::string first = label->text;
    praise->ShowReward(Level::high);
    EXPECT_EQ(label->text, first) << "the second request of the frame is ignored";
    EXPECT_TRUE(In(praise->lowStrings, first));
    EXPECT_EQ(praise->animator->currentState(), "Show");
    // Still inside the clip, so the mark must hold; a label freed too early would let a second
    // word replace the first in mid-animation.
    RunFrames(30);
    EXPECT_TRUE(praise->animating);
    RunFrames(60);  // past the 1.2 s clip, whose end event frees the label
    EXPECT_FALSE(praise->animating);
    praise->ShowReward(Level::high);
    EXPECT_TRUE(In(praise->highStrings, label->text));
}

}  // namespace
}  // namespace pg
