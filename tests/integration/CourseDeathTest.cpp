// A death on a course, through the shipped levels: the body that reaches the finish line
// afterwards wins nothing, and a revive gives back the ride as it was, not a course whose
// blocks were put back while its finish line kept coming.
#include <functional>
#include <vector>

#include "ads/Countdown.h"
#include "ads/ReviveCanvas.h"
#include "flow/LevelEndPanel.h"
#include "integration/FlowFixture.h"
#include "level/TutorialTrigger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

class CourseDeathTest : public FlowTest {
protected:
    // Level `level` past the first 30 s (so a death may be offered a revive), its pose up.
    PlayManager* Load(int level, bool reviveOffered) {
        StartSecondRun(level);
        publisher->SetRewardedAvailable(reviveOffered);
        RunSeconds(31);
        GameController::instance->Play();
        RunUntil([] { return PlayManager::instance->handlesReady; }, 120);
        return PlayManager::instance;
    }
    // The posing is other tests' business: the start pose is taken as the final one.
    void Finish() {
        ScoreManager::instance->finishButton = true;
        PlayManager::instance->FinishPose();
    }
    // Frames run until pred holds, a prompt answered by a tap at the bottom middle (where every
    // steering drag starts, so the board keeps its lane); -1 when it never held.
    int Ride(const std::function<bool()>& pred, int maxFrames) {
        const Vec2 tap(static_cast<float>(Screen::width()) * 0.5f, 40.0f);
        return RunUntil(
            [&] {
                for (TutorialTrigger* t : engine->FindObjectsOfType<TutorialTrigger>()) {
                    if (!t->enabled() || !t->canvas) continue;
                    engine->input().Queue({PointerEvent::Kind::Down, tap});
                    RunFrames(1);
                    engine->input().Queue({PointerEvent::Kind::Up, tap});
                    break;
                }
                return pred();
            },
            maxFrames);
    }
    // Each obstacle's distance along the ride to the finish line.
    static std::vector<float> ObstaclesToFinish() {
        std::vector<float> out;
        GameObject* line = GameObject::FindWithTag("Finish");
        for (GameObject* block : GameObject::FindGameObjectsWithTag("Obstacle"))
            out.push_back(line->transform()->position().z - block->transform()->position().z);
        return out;
    }
    static PlayerController* Copy(PlayManager* pm) {
        return pm->playerControllers.at(0)->myDummy.get();
    }
};

// Level 13's middle lane is blocked at z 6, its line at z 21: an unsteered rider hits the block
// and the line passes it about 6.4 s later, while the revive offer (held up for 9 s here) is
// still up. Without balancing the block kills all the same.
TEST_F(CourseDeathTest, ARiderKilledByABlockWinsNothingAtTheFinishLine) {
    struct Case {
        bool offered, balancing;
    };
    for (Case c : {Case{true, true}, {true, false}, {false, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << "offered " << c.offered << " balancing " << c.balancing);
        Boot("");
        log->Clear();
        PlayManager* pm = Load(13, c.offered);
        PlayManager::balancing = c.balancing;
        Finish();
        ASSERT_GT(Ride([pm] { return pm->playerDied; }, 60 * 6), 0) << "never hit the block";
        EXPECT_EQ(pm->failReason, FailReason::HitBlock);
        EXPECT_EQ(log->Contains("Show revive canvas"), c.offered);
        Ref<Transform> line = GameObject::FindWithTag("Finish")->transform();
        if (c.offered) {
            Countdown* countdown = engine->FindObjectOfType<Countdown>();
            ASSERT_TRUE(countdown);
            countdown->time = 9.0f;
            RunUntil([line] { return line->position().z < -1.0f; }, 60 * 8);
            EXPECT_LT(line->position().z, -1.0f) << "the line has gone past the rider";
            EXPECT_FALSE(PlayManager::gameOver) << "the offer is still up";
        } else {
            EXPECT_TRUE(PlayManager::gameOver);
        }
        // The line's trigger, reached by a part of the dead body, whatever physics did to it.
        PlayerController* copy = Copy(pm);
        ASSERT_TRUE(copy);
        copy->OnTriggerEnter(line->gameObject()->GetComponent<Collider>());
        RunFrames(2);
        EXPECT_FALSE(pm->levelComplete);
        if (c.offered) RunUntil([] { return PlayManager::gameOver; }, 60 * 4);
        EXPECT_TRUE(PlayManager::gameOver) << "the offer ran out, or there was none";
        EXPECT_FALSE(pm->levelComplete);
        EXPECT_FALSE(log->ContainsSubstring("level 13 complete"));
        PlayManager::balancing = true;
    }
}

// Level 18's straight line is blocked too. The revive restarts the ride: every block where it
// was against the finish line at the start, the course still until the next Finish, and the
// same unsteered ride meets a block again.
TEST_F(CourseDeathTest, ARevivedRideIsTheCourseFromItsStartAndTheSameStraightLineLosesAgain) {
    PlayManager* pm = Load(18, true);
    const std::vector<float> atStart = ObstaclesToFinish();
    ASSERT_FALSE(atStart.empty());
    const float lineAtStart = GameObject::FindWithTag("Finish")->transform()->position().z;
    Finish();
    const int firstRide = Ride([pm] { return pm->playerDied; }, 60 * 20);
    ASSERT_GT(firstRide, 0) << "never hit a block";
    EXPECT_EQ(pm->failReason, FailReason::HitBlock);
    RunSeconds(2);  // the course rides on under the offer
    ReviveCanvas* offer = engine->FindObjectOfType<ReviveCanvas>();
    ASSERT_TRUE(offer);
    offer->Revive();
    publisher->FinishRewarded(true);
    RunFrames(2);
    ASSERT_FALSE(pm->playerDied);

    const std::vector<float> revived = ObstaclesToFinish();
    ASSERT_EQ(revived.size(), atStart.size());
    for (size_t i = 0; i < atStart.size(); ++i)
        EXPECT_NEAR(revived[i], atStart[i], 1e-3f) << "obstacle " << i;
    Transform* line = GameObject::FindWithTag("Finish")->transform();
    EXPECT_NEAR(line->position().z, lineAtStart, 1e-3f);
    RunSeconds(1);
    EXPECT_NEAR(line->position().z, lineAtStart, 1e-3f) << "the course waits for the Finish";
    EXPECT_FALSE(pm->levelComplete);

    Finish();
    const int secondRide =
        Ride([pm] { return PlayManager::gameOver || pm->levelComplete; }, 60 * 30);
    EXPECT_FALSE(pm->levelComplete) << "an unsteered revived rider won";
    EXPECT_TRUE(PlayManager::gameOver);
    EXPECT_NEAR(secondRide, firstRide, 15) << "not the same block at the same point of the ride";
}

// With a kick bought, level 13's first middle block flies off; a fall afterwards and a revive:
// the block is back on its course and deadly, and the kick is there again for it; the second
// middle block then ends the unsteered ride.
TEST_F(CourseDeathTest, ARevivePutsAKickedBlockBackAndGivesTheKickBack) {
    settings().SetInt("Kick", 1);
    PlayManager* pm = Load(13, true);
    GameObject* block = GameObject::FindWithTag("Obstacle");
    ASSERT_TRUE(block);
    Transform* course = block->transform()->parent();
    const std::vector<float> atStart = ObstaclesToFinish();
    Finish();
    ASSERT_GT(Ride([this] { return log->ContainsSubstring("kicked off the course"); }, 60 * 6), 0);
    EXPECT_FALSE(block->CompareTag("Obstacle"));
    PlayerController* copy = Copy(pm);
    ASSERT_TRUE(copy);
    copy->Die();  // a fall after the kick
    ASSERT_TRUE(pm->playerDied);
    engine->FindObjectOfType<ReviveCanvas>()->Revive();
    publisher->FinishRewarded(true);
    RunFrames(2);

    EXPECT_TRUE(block->CompareTag("Obstacle"));
    EXPECT_EQ(block->transform()->parent(), course);
    EXPECT_TRUE(block->GetComponent<Rigidbody>()->isKinematic());
    const std::vector<float> revived = ObstaclesToFinish();
    ASSERT_EQ(revived.size(), atStart.size());
    for (size_t i = 0; i < atStart.size(); ++i)
        EXPECT_NEAR(revived[i], atStart[i], 1e-3f) << "obstacle " << i;
    Finish();
    EXPECT_GT(Ride([pm] { return pm->levelComplete || pm->playerDied; }, 60 * 12), 0);
    EXPECT_EQ(log->Count("kick: \"Block\" kicked off the course"), 2);
    EXPECT_FALSE(pm->levelComplete) << "one kick cleared the whole middle lane";
    EXPECT_TRUE(pm->playerDied);
}

}  // namespace
}  // namespace pg::test
