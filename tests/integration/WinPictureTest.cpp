/*
 * Checks the screen at a level's end by measuring boxes: the pose picture, the characters and the
 * win card must keep clear of each other at several screen shapes. A level is booted and started
 * at a given size, measured while posing, then completed by a direct call and measured again. A
 * second test follows the win itself, reading the praise text, the star count and the recorded
 * sounds. Screen size and pointer area are global, so they are set before each boot and put back
 * after each test.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "flow/LevelEndPanel.h"
#include "integration/FlowFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

class WinPictureTest : public FlowTest {
protected:
    void TearDown() override {
        // The fixture shuts down first, so the return to the default size does not reach a game
        // that is still running.
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    static bool Overlap(const ScreenBox& a, const ScreenBox& b) {
        // The comparisons are strict, so boxes that merely share an edge do not overlap: one
        // ending at x = 10 and one starting at x = 10 are clear of each other.
        return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
    }
    static std::string Str(const ScreenBox& r) {
        return "[" + std::to_string(r.lo.x) + "," + std::to_string(r.lo.y) + " - " +
               std::to_string(r.hi.x) + "," + std::to_string(r.hi.y) + "]";
    }
    static ScreenBox BoxOf(RectTransform* rt) {
        // Corners are read between frames, so the layout is rebuilt from the root canvas down
        // first. Otherwise they could still describe an earlier arrangement.
        rt->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
        Vec2 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite. Taking the minimum and maximum of each axis
        // gives a proper lo and hi whichever way the axes run.
        return {glm::min(c[0], c[2]), glm::max(c[0], c[2])};
    }
    // The picture (its caption included) covers no character, and at the win the card covers
    // neither.
    void ExpectClear(const std::string& when) {
        PlayManager* pm = PlayManager::instance;
        const ScreenBox picture = pm->PoseFrameScreenRect();
        ASSERT_TRUE(pm->poseFrame->gameObject()->activeInHierarchy()) << when;
        const std::vector<ScreenBox> bodies = pm->CharacterScreenRects();
        // With no bodies the loops below would pass without comparing anything.
        ASSERT_FALSE(bodies.empty());
        for (const ScreenBox& body : bodies)
            EXPECT_FALSE(Overlap(picture, body))
                << when << " picture " << Str(picture) << " body " << Str(body);
        LevelEndPanel* panel = pm->endPanel.get();
        // While posing there is no active end panel, so only the picture is compared with the
        // bodies. The card joins in once the panel is up.
        if (!panel || !panel->gameObject()->activeInHierarchy()) return;
        const ScreenBox card = BoxOf(panel->winCard.get());
        EXPECT_FALSE(Overlap(card, picture)) << when << " card " << Str(card);
        for (const ScreenBox& body : bodies)
            EXPECT_FALSE(Overlap(card, body))
                << when << " card " << Str(card) << " body " << Str(body);
    }
};

TEST_F(WinPictureTest, ThePictureCoversNoCharacterWhilePosingNorAtTheWinWhereTheCardCoversNeither) {
    struct Size {
        int width, height;
    };
    // Four shapes, one of them landscape, times twelve levels make 48 boots, each measured twice.
    for (Size s : {Size{540, 960}, {540, 1170}, {768, 1024}, {1170, 540}}) {
        for (int level = 1; level <= 12; ++level) {
            const std::string when = std::to_string(s.width) + "x" + std::to_string(s.height) +
                                     " level " + std::to_string(level);
            SCOPED_TRACE(when);
            Screen::SetSize(s.width, s.height);
            Input::SetPointerArea(s.width, s.height);
            Boot("");
            StartPlaying(level);
            RunFrames(10);
            ExpectClear(when + " posing");
            // The win is called directly, so the pose need not be solved and the characters are
            // measured as they stand at the start.
            PlayManager::instance->LevelComplete();
            RunFrames(10);
            ExpectClear(when + " at the win");
        }
    }
}

TEST_F(WinPictureTest, StarsPopOneByOneEachWithItsChimeAndThePraiseFollowsTheStars) {
    using RL = RewardingTextManager::RewardLevel;
    for (auto [stars, tier] : {std::pair{0, RL::low}, {1, RL::low}, {2, RL::medium}, {3, RL::high}})
        EXPECT_EQ(LevelEndPanel::PraiseFor(stars), tier) << stars;

    StartPlaying(3);
    ScoreManager* score = ScoreManager::instance;
    // Reaching the third star's own percentage exactly is enough to earn all three.
    score->UpdateStars(score->stars[2].percentage);
    ASSERT_EQ(score->starsEarned, 3);
    // Sounds from the level's start are dropped, so the list read below holds only what the win
    // plays.
    audio()->Clear();
    PlayManager::instance->LevelComplete();
    LevelEndPanel* panel = PlayManager::instance->endPanel.get();
    const auto& high = panel->praise->highStrings;
    // The praise may be any entry of the high list, so the test asks for membership and not for
    // one fixed text.
    EXPECT_NE(std::find(high.begin(), high.end(), panel->praise->text->text), high.end());
    RunSeconds(1.5);
    EXPECT_EQ(panel->starsShown, 3);
    std::vector<double> times;
    std::vector<std::string> order;
    for (const auto& p : audio()->plays()) {
        // The match is on the start of the clip name, which leaves out other sounds played during
        // the win.
        if (p.clip.rfind("star", 0) == 0) {
            order.push_back(p.clip);
            times.push_back(p.time);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"star1", "star2", "star3"}));
    // Gaps between neighbouring chimes are compared, not absolute times, so the delay before the
    // first star does not matter.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], panel->starInterval, 0.03) << i;
}

}  // namespace
}  // namespace pg::test
