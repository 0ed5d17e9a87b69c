// Asserts are on in this file whatever the build, so that the macro itself can be tested.
#define POSEGAME_ASSERTS 1

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Assert.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/ik/IkService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

using FrameStages = test::EngineTest;

// Keeps the order of the report, since the order is what the caller tests.
std::vector<std::string> ReportedNames(const FrameProfile& profile) {
    std::vector<std::string> names;
    for (const auto& s : profile.Report())
        names.push_back(s.name);
    return names;
}

TEST_F(FrameStages, TheProfileNamesEveryStageInFrameOrderWithThePhysicsParts) {
    engine->profile().SetEnabled(true);
    GameObject* ball = GameObject::Create("ball");
    ball->transform()->SetPosition({0, 5, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    GameObject::Create("floor")->AddComponent<BoxCollider>();
    // At 0.03 s a frame and 0.02 s a step no frame goes without a fixed step, which the equal
    // sample counts below depend on.
    RunFrames(90, 0.03f);  // one or two fixed steps a frame; the ball lands on the floor

    const std::vector<std::string> frameOrder = {
        "input",
        "scene loads",
        "start",
        "fixed steps",
        "fixed steps/pose sync",
        "fixed steps/simulation",
        "fixed steps/contact gathering",
        "fixed steps/event delivery",
        "update",
        "routines",
        "late update",
        "after late update",
        "render",
        "end of frame",
        "destroy",
    };
    std::vector<std::string> names = ReportedNames(engine->profile());
    // Other stages may sit between these; these keep their order.
    auto at = names.begin();
    for (const std::string& name : frameOrder) {
        // Each search starts where the last one ended, so a stage that comes too early in the
        // report is not found and fails just like a missing one.
        at = std::find(at, names.end(), name);
        ASSERT_NE(at, names.end()) << name << " missing or out of order";
    }
    for (const auto& s : engine->profile().Report()) {
        EXPECT_EQ(s.samples, 90u) << s.name << ": every frame here has a fixed step";
        EXPECT_LE(s.medianMicros, s.worstMicros) << s.name;
    }
    std::string text = engine->profile().ReportText();
    // The line break in front and the space behind pin the match to a full name at the start of a
    // line, so a longer name cannot satisfy it.
    EXPECT_NE(text.find("\nfixed steps/contact gathering "), std::string::npos) << text;
}

// Parts added during a frame are held back and summed until the frame's "fixed steps" record
// arrives, which turns each sum into one sample. The AddPart calls therefore have to come before
// Record.
TEST_F(FrameStages, PhysicsPartsAreSummedOverTheFramesFixedSteps) {
    FrameProfile profile;
    profile.SetEnabled(true);
    for (int frame = 0; frame < 3; ++frame) {
        for (int step = 0; step <= frame; ++step) {  // 1, 2, 3 steps
            profile.AddPart("simulation", 10.0);
            profile.AddPart("pose sync", 1.0);
        }
        profile.Record(0, "fixed steps", 100.0);
        profile.Record(1, "update", 5.0);
    }
    // No part was added since the last record, so "fixed steps" reaches 4 samples while its parts
    // stay at 3 and no zero drags their median down.
    profile.Record(0, "fixed steps", 100.0);  // a frame without a step adds no part sample
    auto report = profile.Report();
    ASSERT_EQ(report.size(), 4u);
    EXPECT_EQ(report[0].name, "fixed steps");
    EXPECT_EQ(report[0].samples, 4u);
    EXPECT_EQ(report[1].name, "fixed steps/simulation");
    EXPECT_EQ(report[1].samples, 3u);
    // The three frames sum to 10, 20 and 30 microseconds, so the median is 20 and the worst 30.
    // Taken per step, both would be 10.
    EXPECT_DOUBLE_EQ(report[1].medianMicros, 20.0);
    EXPECT_DOUBLE_EQ(report[1].worstMicros, 30.0);
    // Parts are listed directly below their stage, in the order they were first added, and ahead
    // of the stage with the next index.
    EXPECT_EQ(report[2].name, "fixed steps/pose sync");
    EXPECT_EQ(report[3].name, "update");

    // A profile starts disabled and then discards both parts and stages.
    FrameProfile off;
    off.AddPart("simulation", 1.0);
    off.Record(0, "fixed steps", 1.0);
    EXPECT_TRUE(off.Report().empty());
}

TEST_F(FrameStages, BuiltInServicesComeInOneOrderWhoeverAsksFirst) {
    const std::vector<std::string> order = {"physics", "ik", "audio", "haptics"};
    EXPECT_EQ(engine->serviceNames(), order) << "made at start, before anyone asks";

    // Asked for backwards, and a scene whose first component wants audio: the same list.
    engine.reset();
    // The old engine is reset first because a plain assignment would build the new one while the
    // old one is still alive.
    engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
    EXPECT_NE(Haptics::Get(), nullptr);
    EXPECT_NE(AudioService::Get(), nullptr);
    EXPECT_NE(IkService::Get(), nullptr);
    // Get must hand out the world the engine already made, not create a second one.
    EXPECT_EQ(&PhysicsWorld::Get(), PhysicsWorld::Find());
    GameObject::Create("speaker")->AddComponent<AudioSource>();
    RunFrames(2);
    EXPECT_EQ(engine->serviceNames(), order);

    // Swapping a device backend keeps the service's place.
    Haptics::Install(std::make_unique<RecordingHapticsBackend>(false));
    AudioService::Install(std::make_unique<RecordingAudioBackend>());
    EXPECT_EQ(engine->serviceNames(), order);
}

// Removes another object at once from its Update (as a scene unload does).
class Remover : public Component {
    PG_COMPONENT(Remover)
public:
    Ref<GameObject> victim;
    int updates = 0;
    void Update() override {
        ++updates;
        // The object is freed at once, in the middle of the engine's Update pass. The Ref is empty
        // from then on, so later updates do nothing.
        if (GameObject* v = victim.get()) Engine::instance->DestroyImmediate(v);
    }
};

class Counter : public Component {
    PG_COMPONENT(Counter)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(FrameStages, AnObjectRemovedAtOnceDuringUpdateLeavesThePassIntact) {
    // Created before the Counters, so that the removal happens while their updates are still to
    // come. A pass that lost its place would skip or repeat one of them, and last would show it.
    auto* first = GameObject::Create("first")->AddComponent<Remover>();
    for (int i = 0; i < 3; ++i)
        GameObject::Create("doomed")->AddComponent<Counter>();
    auto* last = GameObject::Create("last")->AddComponent<Counter>();
    first->victim = engine->FindObjectsOfType<Counter>().front()->gameObject();
    RunFrames(1);  // Start
    RunFrames(1);
    // Start and Update both fall into the first frame, so two frames give 2 updates and the victim
    // already goes in the first.
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(last->updates, 2) << "the pass reached the end of the list";
    // Three doomed Counters and last make 4, less the one victim.
    EXPECT_EQ(engine->FindObjectsOfType<Counter>().size(), 3u);
    RunFrames(1);
    EXPECT_EQ(last->updates, 3);
}

TEST(AssertDeathTest, AFailedAssertNamesThePlaceTheConditionAndWhatToDo) {
    int slots = 1;
    PG_ASSERT(slots == 1, "never fails");
    // The failing assert ends its process, so EXPECT_DEATH runs it in a child process and matches
    // what that prints. The line number is left to a pattern, so that edits above do not break the
    // test.
    EXPECT_DEATH(PG_ASSERT(slots == 2, "give the slot back once"),
                 "FrameStagesTest.cpp:[0-9]+: assertion failed: slots == 2: give the slot back "
                 "once");
}

}  // namespace
}  // namespace pg
