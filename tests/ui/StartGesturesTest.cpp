#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"
#include "ui/DragStartListener.h"
#include "ui/Finger.h"
#include "ui/HoldStartListener.h"

namespace pg::test {

namespace {

using Kind = PointerEvent::Kind;

// One pointer step a frame: what the finger does, where it is.
struct Step {
    Kind kind;
    float x, y;
};

class StartGesturesTest : public EngineTest {
protected:
    // A start screen whose play button's list counts its firings and, like the real one,
    // takes the screen away when `hides`.
    template <class Listener>
    Listener* StartScreen(bool hides) {
        GameObject* screen = GameObject::Create("Start Canvas");
        auto* play = GameObject::Create("Play Button")->AddComponent<Button>();
        play->onClick.AddCallback([this, screen, hides] {
            ++fired;
            if (hides) screen->SetActive(false);
        });
        auto* listener = screen->AddComponent<Listener>();
        listener->playButton = play;
        return listener;
    }
    void Pointer(Kind kind, float x, float y) { engine->input().Queue({kind, Vec2(x, y)}); }
    // Runs one frame per step and returns the frame (1-based) of the first firing, or 0.
    int Run(const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            Pointer(steps[i].kind, steps[i].x, steps[i].y);
            RunFrames(1, kDt);
            if (fired > 0) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    // A press at (x0, y0), then `frames` moves toward (x1, y1), reaching it on the last one.
    static std::vector<Step> Drag(float x0, float y0, float x1, float y1, int frames) {
        std::vector<Step> steps{{Kind::Down, x0, y0}};
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            steps.push_back({Kind::Move, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t});
        }
        return steps;
    }

    static constexpr float kDt = 0.0625f;  // 16 frames a second keeps the hold counts exact
    int fired = 0;
};

TEST_F(StartGesturesTest, DragListenerFiresOnSidewaysTravelOverFiftyPixelsOrAHoldOverHalfASecond) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int firstFiring;
    } cases[] = {
        // Pressed on frame 1; the move lands on frame 4, well within the half second.
        {"51 px to the right", Drag(200, 300, 251, 300, 3), 4},
        {"51 px to the left", Drag(200, 300, 149, 300, 3), 4},
        // 50 px exactly is no drag: only the hold fires, nine frames after the press frame
        // (0.5625 s > 0.5 s; the frame that brings the press is not counted as held).
        {"50 px", Drag(200, 300, 250, 300, 15), 10},
        {"a long vertical drag", Drag(200, 100, 200, 900, 15), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fired = 0;
        auto* listener = StartScreen<DragStartListener>(true);
        EXPECT_EQ(Run(c.steps), c.firstFiring);
        EXPECT_EQ(fired, 1) << "the start screen goes with the first firing";
        Pointer(Kind::Up, 0, 0);
        RunFrames(1, kDt);
        Object::Destroy(listener->gameObject());
        RunFrames(1, kDt);
    }
}

TEST_F(StartGesturesTest, ReleasingRestartsTheHoldFromZero) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "drag listener" : "hold listener");
        fired = 0;
        Component* listener = which == 0
                                  ? static_cast<Component*>(StartScreen<DragStartListener>(true))
                                  : StartScreen<HoldStartListener>(true);
        // The press frame and then over 0.5 s and over 0.3 s at 1/16 s a frame.
        int holdFrames = which == 0 ? 10 : 6;
        std::vector<Step> steps{{Kind::Down, 100, 100}};
        for (int i = 1; i < holdFrames - 1; ++i)
            steps.push_back({Kind::Move, 100, 100 + 5.0f * i});
        steps.push_back({Kind::Up, 100, 100});
        // Pressed again: it takes a whole hold once more.
        steps.push_back({Kind::Down, 100, 100});
        for (int i = 1; i < holdFrames; ++i)
            steps.push_back({Kind::Move, 100, 100});
        int first = Run(steps);
        EXPECT_EQ(first, holdFrames + holdFrames);
        Pointer(Kind::Up, 0, 0);
        RunFrames(1, kDt);
        Object::Destroy(listener->gameObject());
        RunFrames(1, kDt);
    }
}

TEST_F(StartGesturesTest, HoldListenerFiresAfterMoreThanThreeTenthsOfASecond) {
    auto* listener = StartScreen<HoldStartListener>(true);
    // Frame 5 is 0.25 s after the press frame; the sixth passes 0.3 s.
    EXPECT_EQ(Run(Drag(200, 100, 200, 1000, 20)), 6);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(listener->gameObject()->activeInHierarchy());
}

TEST_F(StartGesturesTest, ListenersFireEveryFrameTheirConditionHoldsUntilTheScreenGoes) {
    // A list that does not take the screen away.
    StartScreen<DragStartListener>(false);
    std::vector<Step> steps = Drag(0, 0, 0, 0, 8);  // frames 1-9: a still hold of 0.5 s
    Run(steps);
    EXPECT_EQ(fired, 0);
    Pointer(Kind::Move, 60, 0);  // frame 10: 60 px and 0.5625 s, both at once
    RunFrames(1, kDt);
    EXPECT_EQ(fired, 2);
    Pointer(Kind::Move, 60, 0);
    RunFrames(1, kDt);
    EXPECT_EQ(fired, 4);
}

// A finger still down as the start screen comes (held as the level before ended) is no
// gesture, however long or far it goes on; the next press is.
TEST_F(StartGesturesTest, APressFromBeforeTheScreenCameStartsNothing) {
    Pointer(Kind::Down, 80, 400);
    RunFrames(1, kDt);
    StartScreen<DragStartListener>(true);
    StartScreen<HoldStartListener>(true);
    std::vector<Step> steps;
    for (int i = 1; i <= 20; ++i)
        steps.push_back({Kind::Move, 80.0f + 10.0f * i, 400});
    EXPECT_EQ(Run(steps), 0);
    EXPECT_EQ(Run({{Kind::Up, 280, 400}, {Kind::Down, 100, 400}, {Kind::Move, 160, 400}}), 3);
}

// At two or three frames a second a quick tap spans at most one frame boundary held, which
// game time (up to a third of a second a frame, counted from the press's own frame) once
// made a hold; on the real clock only a press really held long enough is one.
TEST_F(StartGesturesTest, SlowFramesHoldOnTheRealClock) {
    struct Case {
        float frameSeconds;
        int heldFrames;  // frames after the press frame with the finger still down
        bool starts;
    } cases[] = {
        {0.4f, 1, false},  // a 0.4 s tap
        {0.4f, 2, true},   // 0.8 s
        {0.25f, 2, false}, {0.25f, 3, true},
        {1.0f, 1, true},  // a frame a second: one whole second held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameSeconds << " s frames, " << c.heldFrames);
        fired = 0;
        auto* listener = StartScreen<DragStartListener>(true);
        Pointer(Kind::Down, 100, 100);
        RunFrames(1, c.frameSeconds);
        for (int i = 0; i < c.heldFrames; ++i)
            RunFrames(1, c.frameSeconds);
        Pointer(Kind::Up, 100, 100);
        RunFrames(1, c.frameSeconds);
        EXPECT_EQ(fired, c.starts ? 1 : 0);
        Object::Destroy(listener->gameObject());
        RunFrames(1, kDt);
    }
}

TEST_F(StartGesturesTest, APressAnotherScreensWidgetTookStartsNothing) {
    // The start screen as a canvas, and above it another canvas (the tuning overlay) with a
    // slider-sized widget over the lower half of the screen.
    auto* listener = StartScreen<DragStartListener>(true);
    listener->gameObject()->AddComponent<Canvas>();
    GameObject* overlay = GameObject::Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    GameObject* widget = GameObject::Create("Widget");
    widget->transform()->SetParent(overlay->transform());
    auto* rt = widget->AddComponent<RectTransform>();
    rt->anchorMin = Vec2(0.0f);
    rt->anchorMax = Vec2(1.0f, 0.5f);
    rt->sizeDelta = Vec2(0.0f);
    widget->AddComponent<Image>();
    widget->AddComponent<Button>();
    RunFrames(1, kDt);

    EXPECT_EQ(Run(Drag(100, 200, 300, 200, 20)), 0) << "a drag and a hold on the widget";
    Pointer(Kind::Up, 300, 200);
    RunFrames(1, kDt);
    EXPECT_EQ(Run(Drag(100, 900, 160, 900, 3)), 4) << "above it the start screen has the press";
}

TEST_F(StartGesturesTest, TheFingerFollowsThePointerAndPlaysDownAndUpOncePerPress) {
    std::vector<std::string> errors;
    const TemplateLibrary::Entry* prototype =
        engine->templates().Get("templates/ui/Finger.json", errors);
    ASSERT_TRUE(prototype) << (errors.empty() ? "" : errors[0]);
    GameObject* canvas = Object::Instantiate(prototype->root);
    auto* finger = canvas->GetComponentInChildren<Finger>();
    ASSERT_TRUE(finger);
    auto* animator = finger->GetComponent<Animator>();
    auto* rt = finger->GetComponent<RectTransform>();

    struct Frame {
        Kind kind;
        Vec2 at;
        const char* state;  // the state entered this frame, "" for none
    } frames[] = {
        {Kind::Move, {100, 200}, ""},  // a mouse over the screen, not pressed
        {Kind::Down, {120, 220}, "Down"}, {Kind::Move, {300, 500}, ""},
        {Kind::Up, {300, 500}, "Up"},     {Kind::Move, {40, 60}, ""},
    };
    std::string last = animator->currentState();
    for (const Frame& f : frames) {
        SCOPED_TRACE(testing::Message() << f.at.x << ", " << f.at.y);
        Pointer(f.kind, f.at.x, f.at.y);
        RunFrames(1, kDt);
        EXPECT_NEAR(rt->screenPosition().x, f.at.x, 0.01f);
        EXPECT_NEAR(rt->screenPosition().y, f.at.y, 0.01f);
        bool entered = animator->stateTime() <= kDt + 1e-4 && animator->currentState() != last;
        if (*f.state) {
            EXPECT_EQ(animator->currentState(), f.state);
            EXPECT_LE(animator->stateTime(), kDt + 1e-4) << "entered this frame";
        } else {
            EXPECT_FALSE(entered);
        }
        last = animator->currentState();
    }
}

}  // namespace

}  // namespace pg::test
