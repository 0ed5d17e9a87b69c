/*
 * Checks when a tutorial prompt appears, what it does to time while it is up, and what completes
 * it. Each test builds a scene with a single trigger through MakePrompt, adds parts or a ball
 * where something has to move, then steps frames with taps queued between them. Trigger and canvas
 * are looked up by name, as the trigger goes on completion while the canvas stays to play its
 * hiding. Time scale and fixed step are global, and waits are counted in real time because prompts
 * slow or stop game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFixture.h"
#include "level/TutorialTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace pg {
namespace {

class TutorialTriggerTest : public test::LevelTest {
protected:
    // A prompt on a trigger volume at z = 5 with the real prompt template.
    TutorialTrigger* MakePrompt(const std::string& fields) {
        // The caller's members are spliced in after a comma, so `fields` needs at least one member
        // and no trailing comma.
        std::string json = R"({"objects": [
          {"id": 1, "name": "Prompt", "position": [0, 0, 5], "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 1], "isTrigger": true}},
            {"type": "TutorialTrigger", "fields": {
              "canvasTemplate": {"template": "templates/level/TutorialPrompt.json"}, )" +
                           fields + R"(}}]}]})";
        // Null tells the test that the scene did not load.
        if (!LoadScene(json)) return nullptr;
        return FindObjectsOfType<TutorialTrigger>().at(0);
    }
    // A character's part, kinematic and tagged "Player", moved by code.
    SphereCollider* MakePart(const std::string& name, const Vec3& at) {
        GameObject* go = GameObject::Create(name);
        go->SetTag("Player");
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = 0.2f;
        // Kinematic, so gravity and contacts leave the part where the test puts it.
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return c;
    }
    void Tap() {
        // Both events are only queued; a frame has to run before the trigger can react.
        engine->input().Queue({PointerEvent::Kind::Down, {300, 300}});
        engine->input().Queue({PointerEvent::Kind::Up, {300, 300}});
    }
    static bool Gone() { return GameObject::Find("Prompt") == nullptr; }
    GameObject* Canvas() { return GameObject::Find("Tutorial Prompt"); }
    // Runs frames of 1/60 s on the wall clock until `seconds` of it have passed.
    void RunReal(float seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0f))); }
    void ExpectRestored() {
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), TutorialTrigger::kFixedStep);
    }
};

TEST_F(TutorialTriggerTest, TapDuringTheShowDelayCompletesWithoutShowingAndRestoresTime) {
    // Starting from a scale other than 1 makes ExpectRestored prove that completion writes it, not
    // that nobody touched it.
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.02f);
    ASSERT_TRUE(MakePrompt(R"("showOnStart": true, "showDelay": 1, "sloMo": true)"));
    RunReal(0.3f);
    Tap();
    RunFrames(1);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Canvas(), nullptr) << "never shown";
    ExpectRestored();
    // 1.8 s in total, beyond the 1 s delay, so a show routine still running would have opened the
    // canvas by now.
    RunReal(1.5f);
    EXPECT_EQ(Canvas(), nullptr) << "the show routine ended with the trigger";
    ExpectRestored();
}

TEST_F(TutorialTriggerTest, IgnoreIfCompleteEarlyDropsAPromptTappedInItsFirstFrame) {
    ASSERT_TRUE(MakePrompt(R"("showOnStart": true, "ignoreIfCompleteEarly": true)"));
    Tap();
    RunFrames(1);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Canvas(), nullptr);
}

TEST_F(TutorialTriggerTest, SlowMotionWaitsLastTheirRealTimeAndTapsCountOnlyAfterTheDelay) {
    TutorialTrigger* prompt =
        MakePrompt(R"("showDelay": 0.5, "completionDelay": 0.2, "sloMo": true)");
    ASSERT_TRUE(prompt);
    // Starts well outside the volume, which spans z from 4.5 to 5.5, so that the later move counts
    // as an entry.
    SphereCollider* hand = MakePart("Hand", {0, 0, 0});
    RunFrames(2);
    EXPECT_FALSE(prompt->enabled()) << "an entry-shown prompt waits disabled";
    hand->transform()->SetPosition({0, 0, 5});
    RunFrames(1);
    const double entered = Time::unscaledTime();
    RunReal(0.45f);
    EXPECT_EQ(Canvas(), nullptr) << "0.45 s of 0.5";
    // 27 frames and then 6 more make 0.55 s, so the two looks at the canvas lie on either side of
    // the 0.5 s delay.
    RunReal(0.1f);
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_NEAR(Time::unscaledTime() - entered, 0.55, 0.02);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), TutorialTrigger::kSlowFixedStep);
    Animator* hand2d = prompt->canvasAnimator.get();
    ASSERT_NE(hand2d, nullptr);
    EXPECT_EQ(hand2d->currentState(), "Move Head");

    // The prompt came up at about 0.5 s, so this tap lands near 0.05 + 0.1 + 0.02 = 0.17 s into
    // its showing, short of 0.2. The next one comes about 0.17 s later and is past it.
    RunReal(0.1f);
    Tap();
    RunFrames(1);
    EXPECT_FALSE(Gone()) << "a tap before completionDelay does not count";
    // On game time slowed to a tenth, the state would have advanced by less than 0.02 s here.
    EXPECT_GT(hand2d->stateTime(), 0.1) << "the prompt animates on real time";
    RunReal(0.15f);
    Tap();
    RunFrames(1);
    EXPECT_TRUE(Gone());
    ExpectRestored();
    ASSERT_NE(Canvas(), nullptr) << "the canvas hides itself; it is not removed";
    EXPECT_EQ(Canvas()->GetComponent<Animator>()->currentState(), "Hide");
}

TEST_F(TutorialTriggerTest, ACharacterOfManyPartsOpensOnePromptThatTheTapHides) {
    ASSERT_TRUE(MakePrompt(R"("completionDelay": 0)"));
    std::vector<SphereCollider*> parts;
    parts.reserve(5);
    for (int i = 0; i < 5; ++i)
        parts.push_back(MakePart("Part " + std::to_string(i), {0.1f * i, 0, 0}));
    RunFrames(2);
    // The parts reach the volume over a few frames, as a riding body's do.
    for (SphereCollider* part : parts) {
        // Each part enters in a frame of its own, which gives five separate chances to open a
        // prompt.
        Vec3 at = part->transform()->position();
        part->transform()->SetPosition({at.x, at.y, 5});
        RunFrames(1);
    }
    RunReal(0.2f);
    // Counts through the animators because Find returns a single object and would hide a
    // duplicate.
    auto prompts = [] {
        int n = 0;
        for (Animator* a : FindObjectsOfType<Animator>())
            n += a->gameObject()->name() == "Tutorial Prompt";
        return n;
    };
    EXPECT_EQ(prompts(), 1);
    Tap();
    RunFrames(1);
    EXPECT_TRUE(Gone());
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_EQ(Canvas()->GetComponent<Animator>()->currentState(), "Hide");
    EXPECT_EQ(prompts(), 1);
}

TEST_F(TutorialTriggerTest, FreezeStopsPhysicsAndGameTimeUntilCompletion) {
    TutorialTrigger* prompt = MakePrompt(R"("showOnStart": true, "freezeTime": true)");
    ASSERT_TRUE(prompt);
    // Placed at x = 3, outside the volume's reach of -1 to 1, so the ball only serves to show
    // whether physics runs.
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({3, 10, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    RunFrames(3);
    ASSERT_NE(Canvas(), nullptr);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // Taken once the freeze holds, since the ball may have moved in the frames before it.
    const float y = ball->transform()->position().y;
    const double t = Time::time();
    Animator* animator = prompt->canvasAnimator.get();
    const double shown = animator->stateTime();
    RunReal(0.5f);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, y);
    EXPECT_DOUBLE_EQ(Time::time(), t);
    EXPECT_NEAR(animator->stateTime() - shown, 0.5, 0.02) << "the hand moves on";
    Tap();
    RunFrames(1);
    EXPECT_TRUE(Gone());
    ExpectRestored();
    RunReal(0.5f);
    EXPECT_LT(ball->transform()->position().y, y - 0.5f) << "falls again";
}

TEST_F(TutorialTriggerTest, MoveHeadCompletesOnlyOnTheHeadCollider) {
    SphereCollider* head = MakePart("Head", {0, 0, 0});
    SphereCollider* hand = MakePart("Hand", {0, 0, 0});
    ASSERT_TRUE(MakePrompt(R"("showOnStart": true, "action": "MoveHead", "completionDelay": 0)"));
    // The collider is made by code, so it is assigned here rather than in the JSON, and before the
    // first frames run.
    FindObjectsOfType<TutorialTrigger>().at(0)->headCollider = head;
    RunReal(0.2f);
    ASSERT_NE(Canvas(), nullptr);
    Tap();
    RunFrames(2);
    // Puts the wrong part inside the volume, so the head's entry afterwards is the only thing left
    // that can complete the prompt.
    hand->transform()->SetPosition({0, 0, 5});
    RunFrames(2);
    EXPECT_FALSE(Gone()) << "neither taps nor other parts complete it";
    head->transform()->SetPosition({0.3f, 0, 5});
    RunFrames(1);
    EXPECT_TRUE(Gone());
    ExpectRestored();
}

}  // namespace
}  // namespace pg
