#include <algorithm>
#include <vector>

#include "integration/FlowFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/DragMapping.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

class RingsTest : public FlowTest {
protected:
    void PlayLevel(int level) {
        StartSecondRun(level);
        RunSeconds(6);
        GameController::instance->Play();
        RunFrames(10);
    }
    static Image* Ring(const PlayerController::Handle& h) {
        return h.button ? h.button->GetComponent<Image>() : nullptr;
    }
    static Vec3 GoalOf(PlayerController* pc, const Transform* part) {
        const Vec3 root = pc->transform()->position();
        if (part == pc->headBone.get()) return root + pc->headGoalPosition;
        if (part == pc->handL.get()) return root + pc->handLGoalPosition;
        if (part == pc->handR.get()) return root + pc->handRGoalPosition;
        if (part == pc->footL.get()) return root + pc->footLGoalPosition;
        return root + pc->footRGoalPosition;
    }
    // Every judged part `factor` tolerances from its goal (the pair `factor` tolerances
    // from its placement too), measured at once, before the IK moves the bones back.
    static void PlaceEveryPart(const std::vector<Ref<PlayerController>>& pcs, float factor) {
        if (pcs.size() == 2) {
            PlayerController* a = pcs[0].get();
            PlayerController* b = pcs[1].get();
            const float tol = std::max(a->limbTolerance, b->limbTolerance);
            // The root distance counts twice.
            const Vec3 off(0.5f * factor * tol, 0.0f, 0.0f);
            b->transform()->SetPosition(a->transform()->position() +
                                        a->partnerRelativeGoalPosition + off);
        }
        for (const Ref<PlayerController>& ref : pcs) {
            PlayerController* pc = ref.get();
            for (const PlayerController::Handle& h : pc->handles) {
                Transform* part = h.bodyPart.get();
                if (part)
                    part->SetPosition(GoalOf(pc, part) +
                                      Vec3(0.0f, factor * pc->limbTolerance, 0.0f));
            }
        }
        for (const Ref<PlayerController>& ref : pcs)
            ref->UpdateAccuracy(false);
    }
};

TEST_F(RingsTest, EveryRingGreenMeansThreeStarsAndARingJustOutsideIsNotGreen) {
    // 3 and 6 showed five green rings at two stars; 5 and 12 are pairs.
    for (int level : {1, 3, 5, 6, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayLevel(level);
        const std::vector<Ref<PlayerController>> pcs = PlayManager::instance->playerControllers;
        ASSERT_FALSE(pcs.empty());
        const bool pair = pcs.size() == 2;
        for (const Ref<PlayerController>& pc : pcs)
            EXPECT_FLOAT_EQ(pc->limbTolerance, pc->ThreeStarTolerance());

        PlaceEveryPart(pcs, 0.95f);
        for (const Ref<PlayerController>& pc : pcs) {
            for (const PlayerController::Handle& h : pc->handles)
                EXPECT_EQ(Ring(h)->color, pc->matchedHandleColor)
                    << h.bodyPart->gameObject()->name();
            // Alone, the pose is measured from the hips, so their ring has nothing to tell.
            EXPECT_EQ(Ring(pc->rootHandle)->color,
                      pair ? pc->matchedHandleColor : pc->normalHandleColor);
        }
        EXPECT_EQ(ScoreManager::instance->starsEarned, 3);

        // Every part a little outside: no ring lies green, and the pose is short of three.
        PlaceEveryPart(pcs, 1.05f);
        for (const Ref<PlayerController>& pc : pcs) {
            for (const PlayerController::Handle& h : pc->handles)
                EXPECT_EQ(Ring(h)->color, pc->normalHandleColor)
                    << h.bodyPart->gameObject()->name();
            EXPECT_EQ(Ring(pc->rootHandle)->color, pc->normalHandleColor);
        }
        EXPECT_LT(ScoreManager::instance->starsEarned, 3);
    }
}

TEST_F(RingsTest, ALimbLeftHalfWayIsShortOfThreeStarsOnEveryPosingLevel) {
    // The average over the parts once let one limb half-way hide behind the exact ones
    // (three stars at 0.86-0.93 on levels 5, 6, 8, 9 and 10).
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        PlayLevel(level);
        const std::vector<Ref<PlayerController>> pcs = PlayManager::instance->playerControllers;
        ASSERT_FALSE(pcs.empty());
        struct Part {
            PlayerController* pc;
            Transform* bone;
            Vec3 start;
        };
        std::vector<Part> parts;
        for (const Ref<PlayerController>& ref : pcs) {
            for (const PlayerController::Handle& h : ref->handles) {
                if (Transform* bone = h.bodyPart.get())
                    parts.push_back({ref.get(), bone, bone->position()});
            }
        }
        int halved = 0;
        for (const Part& half : parts) {
            // A part that starts near its goal is already green half-way there.
            const float start = glm::distance(half.start, GoalOf(half.pc, half.bone));
            if (start * 0.5f < half.pc->limbTolerance) continue;
            PlaceEveryPart(pcs, 0.0f);
            half.bone->SetPosition(half.start + (GoalOf(half.pc, half.bone) - half.start) * 0.5f);
            for (const Ref<PlayerController>& ref : pcs)
                ref->UpdateAccuracy(false);
            EXPECT_LT(ScoreManager::instance->starsEarned, 3) << half.bone->gameObject()->name();
            ++halved;
        }
        EXPECT_GT(halved, 0) << "the level asks no part to move";
        // Every part back in place earns the last star again.
        PlaceEveryPart(pcs, 0.0f);
        EXPECT_EQ(ScoreManager::instance->starsEarned, 3);
    }
}

class RingTickTest : public RingsTest {
protected:
    // Walks the held finger until the dragged bone sits within `within` of `goal` (the IK
    // bends toward the finger but may stop short); returns how far it ended.
    float DragBoneTo(PlayerController* pc, Transform* bone, Vec3 goal, float within) {
        Vec3 point = goal;
        float err = 0.0f;
        for (int i = 0; i < 40; ++i) {
            MoveTo(DragMapping::WorldToPointer(*pc->mainCamera, point));
            RunFrames(3);
            const Vec3 miss = goal - bone->position();
            err = glm::length(miss);
            if (err < within) break;
            point += Vec3(miss.x, miss.y, 0.0f);
        }
        return err;
    }
    int Ticks() { return audio()->CountPlays("tick"); }
};

TEST_F(RingTickTest, ALimbTicksOnceEachTimeItComesWithinTolerance) {
    PlayLevel(1);
    PlayerController* pc = PlayManager::instance->playerControllers.at(0).get();
    // Parts already in place at the start are shown, not announced.
    EXPECT_EQ(Ticks(), 0);
    // The one limb level 1 asks to move.
    const PlayerController::Handle* hand = nullptr;
    for (const PlayerController::Handle& h : pc->handles)
        if (h.bodyPart == pc->handL) hand = &h;
    ASSERT_TRUE(hand);
    Transform* bone = hand->bodyPart.get();
    const Vec3 goal = GoalOf(pc, bone);
    const float tol = pc->limbTolerance;
    const Vec3 away = goal + Vec3(0.0f, -std::max(0.4f, 3.0f * tol), 0.0f);
    ASSERT_GT(glm::distance(bone->position(), goal), tol) << "the hand starts matched";

    Press(PlayerController::ButtonScreenPoint(*hand));
    const int pulsesAtPick = Pulses(VibrationType::LightImpact);
    ASSERT_LT(DragBoneTo(pc, bone, goal, 0.3f * tol), tol);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_EQ(Pulses(VibrationType::LightImpact), pulsesAtPick + 1);
    // Held there, and trembling within the tolerance: no more ticks.
    const Vec2 at = finger;
    for (int i = 0; i < 20; ++i)
        MoveTo(at + Vec2(i % 2 ? 2.0f : -2.0f, 0.0f));
    EXPECT_EQ(Ticks(), 1);

    // Out and back in: a second crossing, a second tick.
    ASSERT_GT(DragBoneTo(pc, bone, away, 0.3f * tol), 0.0f);
    ASSERT_GT(glm::distance(bone->position(), goal), PlayerController::kRetickFactor * tol);
    EXPECT_EQ(Ticks(), 1);
    ASSERT_LT(DragBoneTo(pc, bone, goal, 0.3f * tol), tol);
    EXPECT_EQ(Ticks(), 2);
    EXPECT_EQ(Pulses(VibrationType::LightImpact), pulsesAtPick + 2);
    Release();
    EXPECT_EQ(Ticks(), 2);
    EXPECT_EQ(Ring(*hand)->color, pc->matchedHandleColor);
}

class MarkTest : public RingTickTest {
protected:
    // The index the mark should take: the judged part most tolerances off its goal, read
    // from the bones themselves; -1 when all are within.
    static int FarthestOff(PlayerController* pc, const std::vector<float>& offs) {
        int worst = -1;
        float share = 1.0f;
        for (size_t i = 0; i < offs.size(); ++i) {
            if (offs[i] / pc->limbTolerance >= share) {
                share = offs[i] / pc->limbTolerance;
                worst = static_cast<int>(i);
            }
        }
        return worst;
    }
    static std::vector<float> Offs(PlayerController* pc) {
        std::vector<float> offs;
        for (const PlayerController::Handle& h : pc->allHandles) {
            Transform* part = h.bodyPart.get();
            const bool judged = part && h.button != pc->rootHandle.button;
            offs.push_back(judged ? glm::distance(part->position(), GoalOf(pc, part)) : -1.0f);
        }
        return offs;
    }
    static bool GhostShown(PlayerController* pc) {
        return pc->ghost && pc->ghost->gameObject()->activeInHierarchy();
    }
    void TouchHead(PlayerController* pc) {
        Press(PlayerController::ButtonScreenPoint(pc->handles.at(0)));
        Release();
    }
};

TEST_F(MarkTest, TheFarthestPartPulsesAndItsGhostSitsOnItsGoalUntilEveryPartIsWithin) {
    PlayLevel(3);
    PlayerController* pc = PlayManager::instance->playerControllers.at(0).get();
    ASSERT_TRUE(pc->ghost);
    // Nothing is marked before the first drag.
    RunFrames(5);
    EXPECT_EQ(pc->markedHandle, -1);
    EXPECT_FALSE(GhostShown(pc));

    TouchHead(pc);
    std::vector<float> offs = Offs(pc);
    const int first = FarthestOff(pc, offs);
    ASSERT_GE(first, 0) << "level 3 starts matched";
    EXPECT_EQ(pc->markedHandle, first);
    ASSERT_TRUE(GhostShown(pc));
    const PlayerController::Handle& marked = pc->allHandles[static_cast<size_t>(first)];
    const Vec2 goalOnScreen(pc->mainCamera->WorldToScreenPoint(GoalOf(pc, marked.bodyPart.get())));
    const Vec2 ghostAt = pc->ghost->GetComponent<RectTransform>()->screenPosition();
    EXPECT_NEAR(ghostAt.x, goalOnScreen.x, 0.5f);
    EXPECT_NEAR(ghostAt.y, goalOnScreen.y, 0.5f);
    // The ring swells and shrinks, about once in 0.67 s; the others keep their size.
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 40; ++i) {
        RunFrames(1);
        const float scale = marked.button->transform()->localScale().x;
        low = std::min(low, scale);
        high = std::max(high, scale);
        for (const PlayerController::Handle& h : pc->allHandles) {
            if (h.button != marked.button) {
                EXPECT_FLOAT_EQ(h.button->transform()->localScale().x, 1.0f);
            }
        }
    }
    EXPECT_GT(high - low, 0.08f);

    // That part brought within its tolerance: the mark moves to the next farthest, if any.
    Transform* bone = marked.bodyPart.get();
    bone->SetPosition(GoalOf(pc, bone));
    offs = Offs(pc);
    pc->UpdateAccuracy(false);
    RunFrames(1);
    EXPECT_NE(pc->markedHandle, first);
    EXPECT_EQ(pc->markedHandle, FarthestOff(pc, offs));
    EXPECT_FLOAT_EQ(marked.button->transform()->localScale().x, 1.0f);

    // Every part within: no mark, no ghost, rings at their own size.
    PlaceEveryPart({pc}, 0.5f);
    RunFrames(1);
    EXPECT_EQ(pc->markedHandle, -1);
    EXPECT_FALSE(GhostShown(pc));
    for (const PlayerController::Handle& h : pc->allHandles)
        EXPECT_FLOAT_EQ(h.button->transform()->localScale().x, 1.0f);
}

TEST_F(MarkTest, APairShowsOneMarkAndAFinishedPoseNone) {
    PlayLevel(5);
    const std::vector<Ref<PlayerController>> pcs = PlayManager::instance->playerControllers;
    ASSERT_EQ(pcs.size(), 2u);
    TouchHead(pcs[0].get());
    RunFrames(2);
    int marks = 0, ghosts = 0;
    for (const Ref<PlayerController>& pc : pcs) {
        marks += pc->markedHandle >= 0 ? 1 : 0;
        ghosts += GhostShown(pc.get()) ? 1 : 0;
    }
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(ghosts, 1);

    for (const Ref<PlayerController>& pc : pcs)
        pc->finishedPose = true;
    RunFrames(1);
    for (const Ref<PlayerController>& pc : pcs) {
        EXPECT_EQ(pc->markedHandle, -1);
        EXPECT_FALSE(GhostShown(pc.get()));
    }
}

}  // namespace
}  // namespace pg::test
