/*
 * Starts coroutines on a component, steps the engine frame by frame and reads back which coroutine
 * resumed in which frame. The routines append "name@frame" strings to one shared list, so
 * comparing the whole list checks order and timing together. The fixture creates a fresh object
 * with one such component for each test. The later tests end routines by deactivating, destroying
 * or stopping, and ask the engine for the state behind each handle.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflector.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

class Waiter : public Component {
    PG_COMPONENT(Waiter)
public:
    std::vector<std::string> events;
    bool flag = false;

    Routine Scaled(float s) {
        co_await WaitForSeconds{s};
        events.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Routine Realtime(float s) {
        co_await WaitForSecondsRealtime{s};
        events.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine Until() {
        // The lambda reads the member through this, so the component has to live for as long as
        // the wait does.
        co_await WaitUntil{[this] { return flag; }};
        events.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Routine Frames() {
        events.push_back("began@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        events.push_back("next@" + std::to_string(Time::frameCount()));
        co_await EndOfFrame{};
        events.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        co_await NextFrame{};
        events.push_back("child@" + std::to_string(Time::frameCount()));
    }
    Routine Parent() {
        co_await Child();
        events.push_back("parent@" + std::to_string(Time::frameCount()));
    }
    Routine Forever() {
        // Never returns, so a routine made from it ends only by being cancelled. It waits before
        // its first push, so starting it leaves the list empty until a frame has run.
        while (true) {
            co_await NextFrame{};
            events.push_back("tick");
        }
    }
};

class Routines : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        w = GameObject::Create("w")->AddComponent<Waiter>();
    }
    // Not owned here. It must not be used once its object has been destroyed and a frame has run.
    Waiter* w = nullptr;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWaitThenResumeNextFrame) {
    w->StartRoutine(w->Frames());
    EXPECT_EQ(w->events, (std::vector<std::string>{"began@0"}));
    RunFrames(2);
    // The end-of-frame wait finishes in the frame it began in, so both entries carry 1 and the
    // second frame adds nothing.
    EXPECT_EQ(w->events, (std::vector<std::string>{"began@0", "next@1", "end@1"}));
}

TEST_F(Routines, ScaledWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    w->StartRoutine(w->Scaled(0.5f));
    w->StartRoutine(w->Realtime(0.5f));
    Time::SetTimeScale(0.0f);
    RunFrames(60, 0.1f);  // 6 s of real time
    // Five frames of 0.1 s make the 0.5 s of real time, hence frame 5. The scaled wait gains
    // nothing in all 60 frames, then needs frames 61 to 65 once the scale is 1 again.
    EXPECT_EQ(w->events, (std::vector<std::string>{"real@5"}));
    Time::SetTimeScale(1.0f);
    RunFrames(5, 0.1f);
    EXPECT_EQ(w->events, (std::vector<std::string>{"real@5", "scaled@65"}));
}

TEST_F(Routines, WaitUntilIsTestedOncePerFrame) {
    w->StartRoutine(w->Until());
    w->flag = true;  // true already, but never inside the frame it was set in
    EXPECT_TRUE(w->events.empty());
    RunFrames(1);
    EXPECT_EQ(w->events, (std::vector<std::string>{"until@1"}));
}

TEST_F(Routines, AwaitingAChildResumesTheParentWhenTheChildEnds) {
    w->StartRoutine(w->Parent());
    RunFrames(3);
    // The parent does not go on in the frame its child ends in: the child ends in frame 1 and the
    // parent resumes in frame 2.
    EXPECT_EQ(w->events, (std::vector<std::string>{"child@1", "parent@2"}));
}

TEST_F(Routines, EndWithTheirObjectButNotWhenTheComponentIsSwitchedOff) {
    RoutineHandle h = w->StartRoutine(w->Forever());
    RunFrames(2);
    w->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(w->events.size(), 4u) << "switching the component off does not stop its routines";
    EXPECT_EQ(engine->routines().State(h), RoutineState::Waiting);

    w->gameObject()->SetActive(false);
    EXPECT_EQ(engine->routines().State(h), RoutineState::Cancelled);
    w->gameObject()->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(w->events.size(), 4u) << "a deactivated object's routines are gone for good";

    RoutineHandle again = w->StartRoutine(w->Forever());
    Object::Destroy(w->gameObject());
    RunFrames(1);
    // The handle still answers Cancelled although no routine is left to count, so a handle can be
    // queried after its routine has gone.
    EXPECT_EQ(engine->routines().State(again), RoutineState::Cancelled);
    EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveObjectAndCanBeStopped) {
    w->gameObject()->SetActive(false);
    EXPECT_FALSE(w->StartRoutine(w->Forever()).valid());
    EXPECT_TRUE(log->ContainsSubstring("inactive"));
    w->gameObject()->SetActive(true);
    RoutineHandle h = w->StartRoutine(w->Forever());
    auto listed = engine->routines().List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].wait, WaitKind::NextFrame);
    EXPECT_EQ(listed[0].owner, "w");
    w->StopRoutine(h);
    EXPECT_EQ(engine->routines().State(h), RoutineState::Cancelled);
    RunFrames(2);
    // Neither routine reached a tick: the first was refused with an invalid handle, the second was
    // stopped during its first wait.
    EXPECT_TRUE(w->events.empty());
}

}  // namespace
}  // namespace pg
