// Random players who fling handles away and bring them back, on the real levels: the finish
// button must only ever show for a pose within the accuracy it asks for.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "integration/FlowFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

constexpr int kLevels = 12;
constexpr int kSequencesPerLevel = 25;
constexpr int kDragsPerSequence = 3;
constexpr int kStrokeFrames = 5;

struct Tally {
    int sequences = 0;
    int finishShown = 0;
    int refused = 0;
    int oldRuleWouldShow = 0;
    float bestEndAccuracy = 0.0f;
};

class Fairness : public FlowTest {
protected:
    void Queue(PointerEvent::Kind kind, Vec2 at) { engine->input().Queue({kind, at}); }

    // One finger stroke from `from` to `to` over a few frames.
    void Stroke(Vec2 from, Vec2 to) {
        for (int i = 1; i <= kStrokeFrames; ++i) {
            Queue(PointerEvent::Kind::Move, from + (to - from) * (float(i) / kStrokeFrames));
            RunFrames(1);
        }
    }

    // The accuracy of each character's pose as it now stands, against the start pose the
    // attempt began with; also folds the totals into the old rule's worst-seen divisor.
    float TrueProgress(const std::vector<PlayerController*>& pcs, const std::vector<float>& start,
                       std::vector<float>& worst, float* oldProgress) {
        float sum = 0.0f, oldSum = 0.0f;
        for (size_t i = 0; i < pcs.size(); ++i) {
            float total = pcs[i]->MeasureInaccuracy();
            worst[i] = std::max(worst[i], total);
            sum += math::Clamp01(1.0f - total / std::max(1.0f, start[i]));
            oldSum += 1.0f - total / worst[i];
        }
        float n = static_cast<float>(pcs.size());
        *oldProgress = (0.05f + oldSum) / n;
        return (0.05f + sum) / n;
    }
};

TEST_F(Fairness, FlungAndReturnedHandlesNeverShowFinishForAPoseOffItsGoal) {
    std::mt19937 rng(20261224u);
    Tally tally;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Boot("");
        StartPlaying(level);  // goal picture, start pose, buttons over it
        PlayManager* pm = PlayManager::instance;
        ScoreManager* sm = ScoreManager::instance;
        ASSERT_TRUE(pm && sm);
        std::vector<PlayerController*> pcs;
        for (const auto& ref : pm->playerControllers)
            if (ref) pcs.push_back(ref.get());
        ASSERT_FALSE(pcs.empty());
        std::vector<float> start, worst;
        for (PlayerController* pc : pcs) {
            start.push_back(pc->MeasureInaccuracy());
            worst.push_back(std::max(1.0f, start.back()));
        }
        std::uniform_real_distribution<float> sx(0.0f, static_cast<float>(Screen::width()));
        std::uniform_real_distribution<float> sy(0.0f, static_cast<float>(Screen::height()));

        for (int seq = 0; seq < kSequencesPerLevel; ++seq) {
            float oldProgress = 0.0f;
            for (int d = 0; d < kDragsPerSequence; ++d) {
                PlayerController* pc = pcs[rng() % pcs.size()];
                const auto& h = pc->allHandles[rng() % pc->allHandles.size()];
                if (!h.button) continue;
                Vec2 home(h.button->transform()->position());
                Vec2 far(sx(rng), sy(rng));
                Queue(PointerEvent::Kind::Down, home);
                RunFrames(1);
                Stroke(home, far);
                TrueProgress(pcs, start, worst, &oldProgress);  // the old rule saw this
                // Back to where the finger puts the target onto the part's old place.
                Vec2 back = home - Vec2(PlayerController::mobileScreenPosOffset);
                Stroke(far, back);
                Queue(PointerEvent::Kind::Up, back);
                RunFrames(2);
            }
            float progress = TrueProgress(pcs, start, worst, &oldProgress);
            ++tally.sequences;
            tally.bestEndAccuracy = std::max(tally.bestEndAccuracy, sm->accuracy);
            tally.oldRuleWouldShow += oldProgress > sm->minCompletionProgress;
            if (sm->finishButton) {
                ++tally.finishShown;
                EXPECT_GT(progress, sm->minCompletionProgress) << "sequence " << seq;
            } else {
                pm->FinishPose();
                EXPECT_FALSE(pm->poseHandedOver) << "finish accepted at progress " << progress;
                tally.refused += !pm->poseHandedOver;
            }
            // The score after letting go is the pose's (the head's solver may still creep).
            EXPECT_NEAR(sm->accuracy + 0.05f / static_cast<float>(pcs.size()), progress, 0.05f)
                << "sequence " << seq;
        }
    }
    std::printf(
        "fairness: %d sequences over %d levels, finish shown %d, finish refused %d, the "
        "worst-seen divisor would have shown it %d, best accuracy after a sequence %.3f\n",
        tally.sequences, kLevels, tally.finishShown, tally.refused, tally.oldRuleWouldShow,
        static_cast<double>(tally.bestEndAccuracy));
    EXPECT_EQ(tally.sequences, kLevels * kSequencesPerLevel);
}

}  // namespace
}  // namespace pg::test
