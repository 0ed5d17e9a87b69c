// The shipped level scenes: each loads next to nothing else, holds one or two posable
// characters on the characters' layers, and its target pose stands once made physical.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "level/LevelGenerator.h"
#include "platform/core/Core.h"
#include "platform/core/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

constexpr int kLevels = 30;

std::string LevelFile(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "scenes/levels/Level%02d.json", level);
    return name;
}

class LevelFixture : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedBalancing = PlayManager::balancing;
        PlayManager::balancing = true;
    }
    void TearDown() override {
        EngineTest::TearDown();
        PlayManager::balancing = savedBalancing;
    }

    std::vector<PlayerController*> Load(int level) {
        Scene* scene = engine->scenes().LoadSceneFile(LevelFile(level), LoadSceneMode::Additive);
        if (!scene) {
            for (const auto& e : engine->scenes().lastErrors())
                ADD_FAILURE() << e;
            return {};
        }
        RunFrames(8);  // the solvers bend the bodies into the authored pose
        return engine->FindObjectsOfType<PlayerController>();
    }

    // Hands every character over to its physical copy and watches the copies for `seconds`.
    std::vector<PlayerController*> FinishAndWatch(const std::vector<PlayerController*>& pcs,
                                                  float seconds) {
        for (PlayerController* pc : pcs)
            pc->FinishPose();
        RunFrames(3);
        std::vector<PlayerController*> copies;
        for (PlayerController* pc : pcs) {
            copies.push_back(pc->myDummy.get());
            EXPECT_TRUE(copies.back() && copies.back()->finishedPose);
        }
        RunFrames(static_cast<int>(seconds * 60.0f));
        return copies;
    }

    bool savedBalancing = true;
};

class Levels : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Levels, LoadsWithOneOrTwoCharactersOnThePlayerLayers) {
    std::vector<PlayerController*> pcs = Load(GetParam());
    ASSERT_GE(pcs.size(), 1u);
    ASSERT_LE(pcs.size(), 2u);
    const int player = Layers::NameToLayer("Player");
    const int ignoring = Layers::NameToLayer("Player Ignoring Player");
    for (PlayerController* pc : pcs) {
        EXPECT_EQ(pc->allHandles.size(), 6u);
        for (Rigidbody* rb : pc->GetComponentsInChildren<Rigidbody>()) {
            int layer = rb->gameObject()->layer();
            EXPECT_TRUE(layer == player || layer == ignoring) << rb->gameObject()->name();
        }
    }
}

// The authored pose is the goal; a player who matches it must not be punished by physics.
TEST_P(Levels, TargetPoseStandsUnderPhysics) {
    std::vector<PlayerController*> pcs = Load(GetParam());
    ASSERT_FALSE(pcs.empty());
    std::vector<float> hipY;
    hipY.reserve(pcs.size());
    for (PlayerController* pc : pcs)
        hipY.push_back(pc->hipBone->position().y);
    std::vector<PlayerController*> copies = FinishAndWatch(pcs, 6.0f);
    for (size_t i = 0; i < copies.size(); ++i) {
        PlayerController* copy = copies[i];
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->dead) << "character " << i << " fell";
        EXPECT_NEAR(copy->hipBone->position().y, hipY[i], 0.12f) << "character " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Levels, ::testing::Range(1, kLevels + 1),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

// A generated course keeps its layout over attempts at its level, rides its moving course,
// and the next level draws a new one.
TEST_F(LevelFixture, GeneratedCoursesReadBackTheSameOnASecondAttempt) {
    struct Placed {
        std::string name;
        Vec3 at;
        bool operator==(const Placed& o) const {
            return name == o.name && glm::length(at - o.at) < 1e-4f;
        }
    };
    // Plays the scene of `level` as level number `number`.
    auto attempt = [this](int level, std::string* code, int number) {
        ScoreManager::level = number;
        Scene* scene = engine->scenes().LoadSceneFile(LevelFile(level), LoadSceneMode::Additive);
        EXPECT_TRUE(scene);
        RunFrames(1);
        std::vector<Placed> out;
        auto generators = engine->FindObjectsOfType<LevelGenerator>();
        if (!generators.empty()) {
            *code = generators[0]->generatedLevelCode;
            for (const auto& o : generators[0]->placed()) {
                EXPECT_EQ(o->transform()->root()->gameObject()->name(), "Course");
                out.push_back({o->name(), o->transform()->position()});
            }
        }
        if (scene) engine->scenes().UnloadScene(scene);
        RunFrames(1);
        return out;
    };
    const int savedLevel = ScoreManager::level;
    std::vector<int> generated;
    for (int level = 1; level <= kLevels; ++level) {
        std::string code;
        std::vector<Placed> first = attempt(level, &code, level);
        if (first.empty()) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        generated.push_back(level);
        EXPECT_FALSE(code.empty()) << "the first attempt generates";
        EXPECT_EQ(engine->settings().GetInt(SettingKeys::kGeneratedLevel), level);
        const std::string stored = engine->settings().GetString(SettingKeys::kLevelPositions);
        std::string again;
        EXPECT_EQ(attempt(level, &again, level), first);
        EXPECT_TRUE(again.empty()) << "the second attempt loads";
        EXPECT_GE(first.size(), 2u);
        // The next level number replaces the layout.
        std::string next;
        attempt(level, &next, level + 1);
        EXPECT_FALSE(next.empty());
        EXPECT_NE(engine->settings().GetString(SettingKeys::kLevelPositions), stored);
    }
    EXPECT_GE(generated.size(), 3u);
    ScoreManager::level = savedLevel;
}

// The other side of the balance test: a one-leg pose stands on a foot a few centimetres off
// its mark (a player's hand is not exact) and falls once the foot is out from under the body.
// A body that sagged through its locked joints fell at 2 cm, so the narrow side is tested too.
struct FootOffset {
    int level;
    float out;  // along x, away from the body's midline when positive
    bool stands;
};

class OffBalance : public LevelFixture, public ::testing::WithParamInterface<FootOffset> {};

TEST_P(OffBalance, StandingFootOffItsMark) {
    const FootOffset c = GetParam();
    std::vector<PlayerController*> pcs = Load(c.level);
    ASSERT_FALSE(pcs.empty());
    for (PlayerController* pc : pcs) {
        // The lower foot is the standing one.
        bool left = pc->footL->position().y < pc->footR->position().y;
        Transform* standing = left ? pc->footLTarget.get() : pc->footRTarget.get();
        standing->SetPosition(standing->position() + Vec3(left ? c.out : -c.out, 0, 0));
    }
    RunFrames(4);
    std::vector<PlayerController*> copies = FinishAndWatch(pcs, 5.0f);
    for (PlayerController* copy : copies) {
        ASSERT_TRUE(copy);
        EXPECT_EQ(!copy->dead, c.stands)
            << copy->gameObject()->name() << " with the foot " << c.out << " out";
    }
}

INSTANTIATE_TEST_SUITE_P(
    OneLegLevels, OffBalance,
    ::testing::Values(FootOffset{7, 0.03f, true}, FootOffset{7, -0.03f, true},
                      FootOffset{7, 0.09f, false}, FootOffset{7, -0.09f, false},
                      FootOffset{11, 0.03f, true}, FootOffset{11, -0.03f, true},
                      FootOffset{11, 0.09f, false}, FootOffset{11, -0.09f, false},
                      FootOffset{12, 0.03f, true}, FootOffset{12, -0.03f, true},
                      FootOffset{12, 0.09f, false}, FootOffset{12, -0.09f, false}),
    [](const auto& test) {
        const FootOffset& c = test.param;
        std::string out =
            std::to_string(static_cast<int>(c.out * 100.0f + (c.out < 0 ? -0.5f : 0.5f)));
        if (out[0] == '-')
            out = "In" + out.substr(1);
        else
            out = "Out" + out;
        return "Level" + std::to_string(c.level) + "Foot" + out + "cm";
    });

}  // namespace
}  // namespace pg
