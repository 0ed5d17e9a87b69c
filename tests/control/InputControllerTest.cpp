/*
 * Checks how presses, moves and releases become steering values and taps, by loading small scenes
 * and feeding pointer events through the engine's input queue. Make builds a scene and returns the
 * controller found in InputController::instance; Send and Drag then deliver one event a frame. In
 * x the value is travel over half the screen width, in y travel over the full height, both
 * multiplied by the sensitivity. Travel counts from an anchor that starts at the centre in x and
 * at 0 in y. Tests that loop over cases call Fresh first, so each case gets its own engine and
 * controller.
 */
#include <string>
#include <vector>

#include "control/InputController.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

using Kind = PointerEvent::Kind;

// The default screen of headless runs is 540 x 1170: halfScreenWidth 270.
class InputControllerTest : public EngineTest {
protected:
    // A new engine for each case of a table.
    void Fresh() {
        // The framework has already run SetUp before the test body and runs TearDown after it, so
        // this order keeps the two paired.
        TearDown();
        SetUp();
    }
    // The fields text is pasted into the scene as it stands, so it must be a JSON object. The
    // camera entry carries its own trailing comma, which keeps the array valid when it is left
    // out. After Fresh the controller must be fetched again with a new call.
    InputController* Make(const std::string& fields = "{}", bool withCamera = true) {
        std::string camera = R"({"id": 1, "name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera"}]},)";
        LoadScene(R"({"objects": [)" + (withCamera ? camera : std::string()) +
                  R"({"id": 2, "name": "Steering", "components": [
                      {"type": "InputController", "fields": )" +
                  fields + "}]}]}");
        RunFrames(1);
        return InputController::instance;
    }
    // Runs a frame for each event, since a press and a release queued together are not handled in
    // the same frame.
    void Send(Kind kind, Vec2 p, float dt = 1.0f / 60.0f) {
        engine->input().Queue({kind, p});
        RunFrames(1, dt);
    }
    // Leaves the pointer down; a test that wants a release sends Up itself.
    void Drag(Vec2 from, const std::vector<Vec2>& path) {
        Send(Kind::Down, from);
        for (Vec2 p : path)
            Send(Kind::Move, p);
    }
};

TEST_F(InputControllerTest, CreationMeasuresTheScreenAndCentresTheDragOrigin) {
    InputController* ic = Make(R"({"sensitivity": [2, 0.5]})");
    ASSERT_NE(ic, nullptr);
    // Sensitivity divides the measured screen: 540 / 2 = 270 wide and 1170 / 0.5 = 2340 high, with
    // half the width at 135.
    EXPECT_FLOAT_EQ(ic->screenWidth, 270.0f);
    EXPECT_FLOAT_EQ(ic->screenHeight, 2340.0f);
    EXPECT_FLOAT_EQ(ic->halfScreenWidth, 135.0f);
    for (Vec2 p :
         {ic->initialTouchPos, ic->currentTouchPos, ic->targetTouchPos, ic->last_targetTouchPos})
        EXPECT_EQ(p, Vec2(135.0f, 0.0f));
    // The timer is 100 s plus the one frame run by Make, far beyond the length of a tap.
    EXPECT_FLOAT_EQ(ic->timeSinceClickStart, 100.0f + 1.0f / 60.0f);
}

struct DragCase {
    const char* what;
    std::string fields;
    Vec2 press;
    std::vector<Vec2> path;
    Vec2 value;
    float anchorX;  // last_targetTouchPos.x
};

TEST_F(InputControllerTest, DragsAreRelativeAndBoundedWithTheOriginDraggedAlong) {
    // In the first "Rotating" case the finger goes from 100 to 470, so the target is 270 + 370 =
    // 640, past the bound of 540. The anchor moves to 540 and the origin to the finger, so one
    // pixel back gives 539, or 269/270. In the first "Sliding" case the target is 270 - 400 = -130
    // and the anchor keeps that value, so moving back one pixel only reaches -129 and the value
    // stays at -1.
    const std::vector<DragCase> cases = {
        {"half the width right reaches 1", "{}", {100, 300}, {{370, 300}}, {1, 0}, 270},
        {"the full height up reaches 1", "{}", {100, 0}, {{100, 1170}}, {0, 1}, 270},
        {"sensitivity 2 reaches 1 after a quarter width",
         R"({"sensitivity": [2, 1]})",
         {100, 0},
         {{235, 0}},
         {1, 0},
         135},
        {"Rotating: back from past the right bound lowers at once",
         "{}",
         {100, 0},
         {{470, 0}, {469, 0}},
         {269.0f / 270.0f, 0},
         540},
        {"Rotating: past the left bound the anchor stops at 0",
         "{}",
         {500, 0},
         {{100, 0}, {101, 0}},
         {-269.0f / 270.0f, 0},
         0},
        {"Sliding: past the left bound the anchor may leave the screen",
         R"({"playerMovementMode": "Sliding"})",
         {500, 0},
         {{100, 0}},
         {-1, 0},
         -130},
        {"Sliding: and returning from there stays at the bound",
         R"({"playerMovementMode": "Sliding"})",
         {500, 0},
         {{100, 0}, {101, 0}},
         {-1, 0},
         -129},
        {"Sliding with sensitivity 2 clamps the anchor at -halfWidth x 2",
         R"({"playerMovementMode": "Sliding", "sensitivity": [2, 1]})",
         {540, 0},
         {{0, 0}},
         {-1, 0},
         -270},
        {"a value on the bound is inside: the origin stays",
         "{}",
         {0, 0},
         {{270, 0}, {269, 0}},
         {269.0f / 270.0f, 0},
         270},
        {"down from the press stays at 0, then counts from the lowest point",
         "{}",
         {100, 600},
         {{100, 500}, {100, 617}},
         {0, 117.0f / 1170.0f},
         270},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        InputController* ic = Make(c.fields);
        Drag(c.press, c.path);
        EXPECT_NEAR(ic->inputValue.x, c.value.x, 1e-5f);
        EXPECT_NEAR(ic->inputValue.y, c.value.y, 1e-5f);
        EXPECT_FLOAT_EQ(ic->last_targetTouchPos.x, c.anchorX);
        EXPECT_TRUE(ic->touchingScreen);
    }
}

TEST_F(InputControllerTest, AReleaseKeepsTheValueUnlessASnapFlagClearsIt) {
    struct Case {
        std::string fields;
        Vec2 afterRelease;
    };
    const Vec2 held(0.5f, 0.25f);
    for (const Case& c : std::vector<Case>{{"{}", held},
                                           {R"({"snapXToZeroOnRelease": true})", {0, 0.25f}},
                                           {R"({"snapYToZeroOnRelease": true})", {0.5f, 0}}}) {
        SCOPED_TRACE(c.fields);
        Fresh();
        InputController* ic = Make(c.fields);
        // Travel of 135 px over 270 gives 0.5, and 292.5 px over 1170 gives 0.25.
        Drag({270, 100}, {{405, 100 + 292.5f}});
        EXPECT_NEAR(ic->inputValue.x, held.x, 1e-5f);
        EXPECT_NEAR(ic->inputValue.y, held.y, 1e-5f);
        Send(Kind::Up, {405, 392.5f});
        EXPECT_FALSE(ic->touchingScreen);
        // The anchor returns to the centre even when the value is kept.
        EXPECT_EQ(ic->last_targetTouchPos, Vec2(270, 0));
        EXPECT_NEAR(ic->inputValue.x, c.afterRelease.x, 1e-5f);
        EXPECT_NEAR(ic->inputValue.y, c.afterRelease.y, 1e-5f);
        // Idle frames show that the kept value does not fade.
        RunFrames(3);
        EXPECT_NEAR(ic->inputValue.x, c.afterRelease.x, 1e-5f);
        // The next press starts from the centre again, wherever the finger lands.
        Send(Kind::Down, {30, 900});
        // The press alone clears the value, before the finger has moved.
        EXPECT_EQ(ic->inputValue, Vec2(0, 0));
    }
}

TEST_F(InputControllerTest, TapsAreShortOnRealTimeAndStill) {
    struct Case {
        const char* what;
        float frameSeconds;
        int heldFrames;
        float timeScale;
        float moveX;
        bool tap;
    };
    // 54 px is 0.1 of the 540 px viewport width.
    const std::vector<Case> cases = {
        {"0.24 s is a tap", 0.06f, 4, 1, 0, true},
        {"0.25 s is not", 0.0625f, 4, 1, 0, false},
        {"0.24 s at time scale 0 is still a tap", 0.06f, 4, 0, 0, true},
        {"a pause does not stop the timer", 0.0625f, 4, 0, 0, false},
        {"53 px of travel is a tap", 0.02f, 3, 1, 53, true},
        {"0.1 of the viewport is not", 0.02f, 3, 1, 54, false},
    };
    // The press frame sets the timer to 0, then heldFrames - 1 moves and the release add a frame
    // each: 4 x 0.06 = 0.24 s. The 0.0625 s frame is an exact binary fraction, so four of them
    // make exactly 0.25 with no rounding to blur the limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        InputController* ic = Make();
        int clicks = 0;
        ic->OnClick.AddCallback([&] { ++clicks; });
        // Set after Make, so that the scene starts at normal speed.
        Time::SetTimeScale(c.timeScale);
        Send(Kind::Down, {200, 300}, c.frameSeconds);
        for (int i = 1; i < c.heldFrames; ++i)
            Send(Kind::Move, {200 + c.moveX, 300}, c.frameSeconds);
        Send(Kind::Up, {200 + c.moveX, 300}, c.frameSeconds);
        EXPECT_EQ(clicks, c.tap ? 1 : 0);
        // The scale is set through a static call, not on the controller, so each case puts it
        // back.
        Time::SetTimeScale(1);
    }
}

// The timer's large starting value is what keeps a fresh controller from reporting a tap.
TEST_F(InputControllerTest, AReleaseWithNoPressSinceCreationIsNoTap) {
    InputController* ic = Make();
    EXPECT_FALSE(ic->Clicked());
}

TEST_F(InputControllerTest, APressAndReleaseInOneFrameHandleThePressOnly) {
    InputController* ic = Make();
    engine->input().Queue({Kind::Down, {100, 50}});
    engine->input().Queue({Kind::Up, {100, 50}});
    // Both events are waiting when this frame runs, yet it handles the press and leaves the
    // controller touching.
    RunFrames(1);
    EXPECT_TRUE(ic->touchingScreen);
    EXPECT_FLOAT_EQ(ic->timeSinceClickStart, 0.0f);
    EXPECT_EQ(ic->currentTouchPos, Vec2(100, 50));
    RunFrames(1);  // the release comes a frame later
    EXPECT_FALSE(ic->touchingScreen);
}

TEST_F(InputControllerTest, StartSteeringAndResetYRebaseAtThePointer) {
    InputController* ic = Make();
    Send(Kind::Down, {100, 200});
    Send(Kind::Up, {100, 200});
    // Moves the pointer with no press held, so that StartSteering has a position other than the
    // last press to start from.
    engine->input().Queue({Kind::Move, {300, 400}});
    RunFrames(1);
    float timer = ic->timeSinceClickStart;
    ic->StartSteering();
    EXPECT_TRUE(ic->touchingScreen);
    EXPECT_EQ(ic->initialTouchPos, Vec2(300, 400));
    EXPECT_FLOAT_EQ(ic->timeSinceClickStart, timer) << "the tap timer is not restarted";
    // 27 px over 270 and 117 px over 1170 both give 0.1.
    Send(Kind::Move, {327, 517});
    EXPECT_NEAR(ic->inputValue.x, 0.1f, 1e-5f);
    EXPECT_NEAR(ic->inputValue.y, 0.1f, 1e-5f);

    // ResetY(true) puts the y anchor at full height, 1170, with the origin at the pointer. Moving
    // down 117 px then gives 1053 / 1170 = 0.9. ResetY(false) puts the anchor back at 0.
    ic->ResetY(true);
    EXPECT_EQ(ic->initialTouchPos.y, 517.0f);
    EXPECT_EQ(ic->last_targetTouchPos.y, 1170.0f);
    Send(Kind::Move, {327, 400});  // 117 px down from the top of the virtual screen
    EXPECT_NEAR(ic->inputValue.y, 0.9f, 1e-5f);
    ic->ResetY(false);
    EXPECT_EQ(ic->last_targetTouchPos.y, 0.0f);
}

TEST_F(InputControllerTest, WithoutAMainCameraSteeringWorksAndTapsAreNeverRecognised) {
    InputController* ic = Make("{}", false);
    EXPECT_EQ(log->Count("InputController found no main camera: taps will not be recognised"), 1);
    int clicks = 0;
    ic->OnClick.AddCallback([&] { ++clicks; });
    Drag({270, 0}, {{405, 0}});
    EXPECT_NEAR(ic->inputValue.x, 0.5f, 1e-5f);
    // This release ends a 135 px drag, too long for a tap in any case. The press and release on
    // one spot that follow are what would count if there were a camera.
    Send(Kind::Up, {405, 0});
    Send(Kind::Down, {100, 100});
    Send(Kind::Up, {100, 100});
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputControllerTest, TheNewestControllerHoldsTheSlotAndATapRunsItsSceneListeners) {
    // Kept for comparing addresses once the next scene has loaded; it is not read through.
    InputController* first = Make();
    LoadScene(R"({"objects": [
        {"id": 1, "name": "Target", "components": [{"type": "InputController"}]},
        {"id": 2, "name": "Second", "components": [{"type": "InputController", "fields": {
            "OnClick": [{"target": 1, "method": "ResetY", "arg": true}]}}]}]})");
    RunFrames(1);
    InputController* second = InputController::instance;
    ASSERT_NE(second, first);
    EXPECT_EQ(second->name(), "Second");
    // A plain release leaves the y anchor at 0, so finding 1170 on Target shows that the tap on
    // Second ran its listener with the argument true.
    Send(Kind::Down, {100, 100});
    Send(Kind::Up, {100, 100});
    InputController* target = GameObject::Find("Target")->GetComponent<InputController>();
    EXPECT_EQ(target->last_targetTouchPos.y, 1170.0f) << "OnClick called ResetY(true)";
}

// The UI has a press first: a press on a button (pause or settings mid-ride) starts no drag and
// is no tap, however far it then moves; the next press off the button steers as ever.
TEST_F(InputControllerTest, APressOnAButtonStartsNoDrag) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"id": 2, "name": "Steering", "components": [{"type": "InputController"}]},
      {"id": 3, "name": "Hud", "components": [{"type": "Canvas"}]},
      {"id": 4, "name": "Pause", "parent": 3, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [120, 120]}},
        {"type": "Image"}, {"type": "Button"}]}
    ]})"));
    RunFrames(1);
    InputController* ic = InputController::instance;
    ASSERT_NE(ic, nullptr);
    int taps = 0;
    ic->OnClick.AddCallback([&] { ++taps; });
    // Asked of the laid-out button, so the test does not depend on where the canvas puts it.
    const Vec2 pause = GameObject::Find("Pause")->GetComponent<RectTransform>()->screenPosition();
    EXPECT_TRUE(InputController::PressTakenByUi(pause));
    // Two presses on the button follow. The first moves 200 px, which would steer to about 0.74 if
    // it were taken as a drag; the second is released on the spot and would otherwise be a tap.
    Drag(pause, {pause + Vec2(200.0f, 0.0f)});
    EXPECT_FALSE(ic->touchingScreen);
    EXPECT_FLOAT_EQ(ic->inputValue.x, 0.0f);
    Send(Kind::Up, pause + Vec2(200.0f, 0.0f));
    Drag(pause, {});
    Send(Kind::Up, pause);
    EXPECT_EQ(taps, 0) << "a tap on the button is the button's";

    // A press off the button steers at once, 135 / 270 = 0.5, so the refused presses leave nothing
    // behind.
    const Vec2 free(100.0f, 100.0f);
    EXPECT_FALSE(InputController::PressTakenByUi(free));
    Drag(free, {free + Vec2(135.0f, 0.0f)});
    EXPECT_TRUE(ic->touchingScreen);
    EXPECT_NEAR(ic->inputValue.x, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace pg::test
