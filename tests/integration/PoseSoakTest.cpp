// Random finished poses on the real levels, through the pointer: whatever a finger (or a
// script far off the screen) makes of a pose, the physical body that takes it over never
// flies off and never reads a non-finite value.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "integration/FlowFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "player/PlayerController.h"

namespace pg::test {
namespace {

class PoseSoak : public FlowTest {
protected:
    void Queue(PointerEvent::Kind kind, Vec2 at) { engine->input().Queue({kind, at}); }

    void Drag(Vec2 from, Vec2 to) {
        Queue(PointerEvent::Kind::Down, from);
        RunFrames(1);
        for (int i = 1; i <= 4; ++i) {
            Queue(PointerEvent::Kind::Move, from + (to - from) * (float(i) / 4.0f));
            RunFrames(1);
        }
        Queue(PointerEvent::Kind::Up, to);
        RunFrames(1);
    }
};

TEST_F(PoseSoak, RandomFinishedPosesNeverThrowABodyAbove50MetresASecond) {
    const char* env = std::getenv("PG_SOAK_POSES");
    const int poses = env ? std::atoi(env) : 36;
    std::mt19937 rng(424242u);
    float peak = 0.0f;
    int nonFinite = 0;
    for (int pose = 0; pose < poses; ++pose) {
        const int level = pose % 12 + 1;
        SCOPED_TRACE("pose " + std::to_string(pose) + " on level " + std::to_string(level));
        Boot("");
        StartPlaying(level);
        PlayManager* pm = PlayManager::instance;
        ASSERT_TRUE(pm);
        // Handles, not pointers: a fall reloads the level within the frames watched below.
        std::vector<Ref<PlayerController>> pcs;
        for (const auto& ref : pm->playerControllers)
            if (ref) pcs.push_back(ref);
        // Every third pose drags far off the screen, as only a script can.
        const float reach = pose % 3 == 2 ? 1e30f : 1.0f;
        std::uniform_real_distribution<float> ux(-0.2f, 1.2f);
        for (const Ref<PlayerController>& ref : pcs) {
            PlayerController* pc = ref.get();
            if (!pc) continue;
            for (const auto& h : pc->allHandles) {
                if (!h.button) continue;
                Vec2 home(h.button->transform()->position());
                Vec2 to(ux(rng) * static_cast<float>(Screen::width()),
                        ux(rng) * static_cast<float>(Screen::height()));
                if (reach > 1.0f) to = (to - home) * reach;
                Drag(home, to);
            }
        }
        // The finish as the level play controller does it, whatever the score says.
        pm->poseHandedOver = true;
        for (const Ref<PlayerController>& ref : pcs) {
            if (PlayerController* pc = ref.get()) pc->FinishPose();
        }
        for (int frame = 0; frame < 180; ++frame) {
            RunFrames(1);
            for (Rigidbody* rb : engine->FindObjectsOfType<Rigidbody>()) {
                // A kinematic body is placed, not thrown (its speed is its last move).
                if (rb->isKinematic()) continue;
                Vec3 v = rb->velocity();
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) ||
                    !std::isfinite(rb->transform()->position().x)) {
                    ++nonFinite;
                    continue;
                }
                peak = std::max(peak, glm::length(v));
            }
        }
        for (const Ref<PlayerController>& ref : pcs) {
            if (PlayerController* pc = ref.get()) {
                EXPECT_TRUE(std::isfinite(pc->poseAccuracy));
            }
        }
    }
    std::printf("pose soak: %d finished poses, peak body speed %.1f m/s, %d non-finite reads\n",
                poses, static_cast<double>(peak), nonFinite);
    EXPECT_LT(peak, 50.0f);
    EXPECT_EQ(nonFinite, 0);
}

}  // namespace
}  // namespace pg::test
