// The rides as a player steers them: by a finger, judged by where the rider shows on screen
// through the game's own camera.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "control/InputController.h"
#include "control/TranslatePosition.h"
#include "integration/FlowFixture.h"
#include "level/Obstacle.h"
#include "level/TutorialTrigger.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

using Kind = PointerEvent::Kind;

class CourseSteeringTest : public FlowTest {
protected:
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    void Queue(Kind kind, Vec2 at) { engine->input().Queue({kind, at}); }

    // The characters take their target pose, a pair its places too (either side of the
    // middle, as authored): what a block meets, or what the picture must leave clear,
    // depends on it.
    void PoseAsTarget(PlayManager* pm) {
        if (pm->playerControllers.size() == 2) {
            PlayerController* first = pm->playerControllers[0].get();
            PlayerController* second = first ? first->partner.get() : nullptr;
            ASSERT_TRUE(second && second->rootHandle.target);
            const Vec3 shift = first->transform()->position() + first->partnerRelativeGoalPosition -
                               second->transform()->position();
            second->rootHandle.target->SetPosition(second->rootHandle.target->position() + shift);
            RunFrames(5);
            // Either side of the board's middle, as authored.
            const float middle =
                0.5f * (first->transform()->position().x + second->transform()->position().x);
            for (PlayerController* pc : {first, second}) {
                Transform* t = pc->rootHandle.target.get();
                t->SetPosition(t->position() - Vec3(middle, 0.0f, 0.0f));
            }
            RunFrames(5);
        }
        for (const Ref<PlayerController>& ref : pm->playerControllers) {
            PlayerController* pc = ref.get();
            ASSERT_TRUE(pc);
            const Vec3 root = pc->transform()->position();
            const std::pair<Ref<Transform>*, Vec3> goals[] = {
                {&pc->headTarget, pc->headGoalPosition},
                {&pc->handLTarget, pc->handLGoalPosition},
                {&pc->handRTarget, pc->handRGoalPosition},
                {&pc->footLTarget, pc->footLGoalPosition},
                {&pc->footRTarget, pc->footRGoalPosition}};
            for (const auto& [target, goal] : goals)
                if (*target) (*target)->SetPosition(root + goal);
        }
        RunFrames(10);
        for (const Ref<PlayerController>& ref : pm->playerControllers)
            EXPECT_LT(ref->MeasureInaccuracy(), 0.15f) << "the rider is not in its target pose";
    }

    // Starts `level` at the given screen size, puts its riders in their target pose (the posing
    // is not what is tested here) and finishes: the ride begins.
    void UseScreen(int width, int height) {
        Screen::SetSize(width, height);
        Input::SetPointerArea(width, height);
    }
    void StartRide(int level, int width, int height, bool boot = true) {
        UseScreen(width, height);
        if (boot) Boot("");
        StartPlaying(level);
        PlayManager* pm = PlayManager::instance;
        ASSERT_TRUE(pm);
        PoseAsTarget(pm);
        if (HasFatalFailure()) return;
        ScoreManager::instance->finishButton = true;
        pm->FinishPose();
        ASSERT_NE(RunUntil([] { return InputController::instance->enabled(); }, 10), -1)
            << "Finish did not start the ride";
        RunFrames(10);  // the riders' copies take over
    }

    // The rider's hips on screen, as the camera draws them.
    static Vec2 RiderOnScreen() {
        const Ref<PlayerController>& ref = PlayManager::instance->playerControllers.front();
        PlayerController* rider = ref->myDummy ? ref->myDummy.get() : ref.get();
        return Vec2(Camera::main()->WorldToScreenPoint(rider->hipBone->position()));
    }
    static float BoardX() { return InputController::instance->transform()->position().x; }

    static bool PromptWaiting() {
        for (TutorialTrigger* t : FindObjectsOfType<TutorialTrigger>())
            if (t->enabled() && t->canvas) return true;
        return false;
    }

    // Rides on with the finger off the screen (edge 0) or holding the board at one edge (-1,
    // +1), tapping each prompt away as it comes: true when the ride was won.
    bool RideWithoutSteering(int edge) {
        const Vec2 middle(static_cast<float>(Screen::width()) * 0.5f, 60.0f);
        const Vec2 held = middle + Vec2(static_cast<float>(edge * Screen::width()), 0.0f);
        bool down = false;
        for (int frame = 0; frame < 60 * 90; ++frame) {
            PlayManager* pm = PlayManager::instance;
            if (!pm || pm->playerDied || pm->gameOver) return false;
            if (pm->levelComplete) return true;
            if (PromptWaiting()) {
                if (down) Queue(Kind::Up, held);
                RunFrames(1);
                Queue(Kind::Down, middle);
                RunFrames(1);
                Queue(Kind::Up, middle);
                down = false;
            } else if (edge != 0 && !down) {
                Swipe(held.x - middle.x);
                down = true;
            }
            RunFrames(1);
        }
        ADD_FAILURE() << "the ride neither ended nor was won in 90 s";
        return false;
    }

    // A finger put down at the bottom middle and moved `dx` pixels sideways in 3 frames.
    void Swipe(float dx) {
        const Vec2 from(static_cast<float>(Screen::width()) * 0.5f, 60.0f);
        Queue(Kind::Down, from);
        RunFrames(1);
        for (int i = 1; i <= 3; ++i) {
            Queue(Kind::Move, from + Vec2(dx * static_cast<float>(i) / 3.0f, 0.0f));
            RunFrames(1);
        }
    }
};

// A swipe of 15 % of the screen's width to the right moves the rider right on screen by a
// whole lane within 0.3 s, and the same swipe to the left moves it left; at every portrait
// size, on a single rider's course and a generated one. Turned sideways, the prompt to turn the
// screen upright covers the game and has the press: the board stays.
TEST_F(CourseSteeringTest, ASwipeMovesTheRiderTheWayTheFingerWentByALaneWithinAThirdOfASecond) {
    struct Case {
        int level, width, height;
    };
    const std::vector<Case> cases = {
        {13, 540, 960}, {13, 540, 1170}, {13, 768, 1024}, {21, 540, 1170}, {21, 1170, 540}};
    for (const Case& c : cases) {
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) +
                         "x" + std::to_string(c.height) + (side > 0 ? ", right" : ", left"));
            StartRide(c.level, c.width, c.height);
            if (HasFatalFailure()) return;
            const Vec2 before = RiderOnScreen();
            Swipe(side * 0.15f * static_cast<float>(c.width));
            RunSeconds(0.3);
            if (c.width > c.height) {
                // Turned sideways the rotate prompt covers the game and takes the press.
                EXPECT_FLOAT_EQ(BoardX(), 0.0f) << "the board steered under the rotate prompt";
                Queue(Kind::Up, Vec2(0.0f));
                RunFrames(1);
                continue;
            }
            EXPECT_GE(side * BoardX(), 0.78f) << "a lane (0.8 m) over within 0.3 s";
            const Vec2 after = RiderOnScreen();
            EXPECT_GT(side * (after.x - before.x), 0.05f * static_cast<float>(c.width))
                << "the rider went from x " << before.x << " to " << after.x << " on screen";
            Queue(Kind::Up, Vec2(0.0f));
            RunFrames(1);
        }
    }
}

// Every course asks for steering: left alone, or held at either edge of the track, the board
// meets a block before the finish line, with a kick bought as without.
TEST_F(CourseSteeringTest, NoCourseIsWonUnsteeredOrAlongOneEdgeEvenWithAKick) {
    for (int level = 13; level <= 30; ++level) {
        for (int kick : {0, 1}) {
            for (int edge : {0, -1, 1}) {
                SCOPED_TRACE("level " + std::to_string(level) + (kick ? ", a kick bought" : "") +
                             (edge == 0  ? ", unsteered"
                              : edge < 0 ? ", left edge"
                                         : ", right edge"));
                UseScreen(540, 1170);
                Boot("");
                settings().SetInt("Kick", kick);
                StartRide(level, 540, 1170, false);
                if (HasFatalFailure()) return;
                EXPECT_FALSE(RideWithoutSteering(edge));
            }
        }
    }
}

// Finish has to be earned: a touch on each handle that moves nothing leaves it hidden, on
// every level of the game.
TEST_F(CourseSteeringTest, NoStartPoseEarnsFinishWithoutPosing) {
    for (int level = 1; level <= 30; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Boot("");
        StartPlaying(level);
        RunFrames(3);
        PlayManager* pm = PlayManager::instance;
        ASSERT_TRUE(pm);
        for (const Ref<PlayerController>& ref : pm->playerControllers) {
            for (const PlayerController::Handle& h : ref->allHandles) {
                const Vec2 at = PlayerController::ButtonScreenPoint(h);
                Queue(Kind::Down, at);
                RunFrames(2);
                Queue(Kind::Up, at);
                RunFrames(2);
            }
        }
        RunFrames(10);
        EXPECT_FALSE(ScoreManager::instance->finishButton);
    }
}

// A pair's picture never covers where their heads and hands go: at every portrait size, on
// posing and riding levels, no head or hand of the pose it shows (read as the level loads, in
// that pose) lies within 2 % of the screen's height of the picture and its label.
TEST_F(CourseSteeringTest, APairsPictureIsClearOfTheHeadsAndHandsOfItsPose) {
    int pairs = 0;
    for (const auto& [width, height] : {std::pair{540, 960}, {540, 1170}, {768, 1024}}) {
        for (int level = 1; level <= 30; ++level) {
            UseScreen(width, height);
            Boot("");
            StartSecondRun(level);
            PlayManager* pm = PlayManager::instance;
            ASSERT_TRUE(pm);
            std::vector<std::pair<std::string, Vec3>> goal;
            pm->OnLevelLoad.AddCallback([&goal, pm] {
                for (const Ref<PlayerController>& pc : pm->playerControllers) {
                    for (Transform* part : {pc->headBone.get(), pc->handL.get(), pc->handR.get()}) {
                        goal.emplace_back(part->name() + " of " + pc->name(),
                                          Camera::main()->WorldToScreenPoint(part->position()));
                    }
                }
            });
            RunFrames(20);
            GameController::instance->Play();
            RunFrames(2);
            if (pm->playerControllers.size() != 2) continue;
            ++pairs;
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            ASSERT_EQ(goal.size(), 6u) << "the pose was not read as the level loaded";
            GameObject* frame = pm->poseFrame->gameObject();
            ASSERT_TRUE(frame->activeInHierarchy());
            frame->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
            // The picture and its label, wherever the placement put them.
            float left = std::numeric_limits<float>::max(), bottom = left;
            float right = std::numeric_limits<float>::lowest(), top = right;
            std::vector<Transform*> open{frame->transform()};
            while (!open.empty()) {
                Transform* t = open.back();
                open.pop_back();
                if (!t->gameObject()->activeInHierarchy()) continue;
                for (Transform* c : t->children())
                    open.push_back(c);
                Vec2 c[4];
                t->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(c);
                left = std::min(left, c[0].x);
                bottom = std::min(bottom, c[0].y);
                right = std::max(right, c[2].x);
                top = std::max(top, c[2].y);
            }
            const float margin = 0.02f * static_cast<float>(height);
            for (const auto& [what, p] : goal) {
                const bool over = p.x > left - margin && p.x < right + margin &&
                                  p.y > bottom - margin && p.y < top + margin;
                EXPECT_FALSE(over)
                    << what << " at (" << p.x << ", " << p.y << ") px, the picture over " << left
                    << ".." << right << " x " << bottom << ".." << top;
            }
        }
    }
    EXPECT_GT(pairs, 0);
}

// The ride's camera shows what is coming: with a row 3 m ahead of the rider, the foot of every
// block of the next two rows is on screen and above the rider's head, on every course at 9:16,
// 9:19.5 and 3:4. The course is placed row by row, not ridden.
TEST_F(CourseSteeringTest, TheNextTwoRowsShowAboveTheRider) {
    for (const auto& [width, height] : {std::pair{540, 960}, {540, 1170}, {768, 1024}}) {
        for (int level = 13; level <= 30; ++level) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            StartRide(level, width, height);
            if (HasFatalFailure()) return;
            Transform* course = GameObject::FindWithTag("Finish")->transform()->root();
            course->gameObject()->GetComponent<TranslatePosition>()->SetEnabled(false);
            RunSeconds(2.0);  // the camera settles on the ride
            // Rows by their place along the course, as the course stands now; a swinging or
            // bobbing piece by where it is anchored.
            auto place = [](GameObject* block) {
                Obstacle* moving = block->GetComponentInParent<Obstacle>();
                return (moving ? moving->transform() : block->transform())->position();
            };
            std::vector<float> rows;
            for (GameObject* block : GameObject::FindGameObjectsWithTag("Obstacle"))
                rows.push_back(place(block).z - course->position().z);
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end(),
                                   [](float a, float b) { return b - a < 0.5f; }),
                       rows.end());
            ASSERT_GE(rows.size(), 2u);
            PlayerController* rider = PlayManager::instance->playerControllers.front().get();
            const float start = course->position().z;
            // The start as it stands, then each row in turn 3 m ahead.
            for (int i = -1; i + 1 < static_cast<int>(rows.size()); ++i) {
                const Vec3 at = course->position();
                course->SetPosition(Vec3(at.x, at.y, i < 0 ? start : 3.0f - rows[i]));
                RunFrames(1);
                PlayerController* body = rider->myDummy ? rider->myDummy.get() : rider;
                const float head = Camera::main()->WorldToScreenPoint(body->headBone->position()).y;
                for (GameObject* block : GameObject::FindGameObjectsWithTag("Obstacle")) {
                    const Vec3 p = place(block);
                    const float along = p.z - course->position().z;
                    bool next = false;
                    for (int j = i + 1; j <= i + 2 && j < static_cast<int>(rows.size()); ++j)
                        next = next || std::abs(along - rows[j]) < 0.5f;
                    if (!next) continue;
                    const Vec3 foot = Camera::main()->WorldToScreenPoint(Vec3(p.x, 0.0f, p.z));
                    EXPECT_TRUE(foot.x > 0.0f && foot.x < static_cast<float>(width) &&
                                foot.y < static_cast<float>(height) && foot.y > head)
                        << "a block " << along << " m along the course"
                        << (i < 0 ? std::string(" at the start")
                                  : ", the row at " + std::to_string(rows[i]) + " m 3 m ahead")
                        << ": its foot at (" << foot.x << ", " << foot.y
                        << "), the rider's head at " << head;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pg::test
