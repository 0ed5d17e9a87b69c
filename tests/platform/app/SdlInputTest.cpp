/*
 * Feeds hand-built mouse and finger events to SdlInput and checks which pointer events come out,
 * and where. Ignored events add nothing to the output, so the tests compare its size with the
 * number of events that should count. The last test goes through the engine instead: a probe
 * component notes pause calls, and an opened link is looked up in the recorded list and the log.
 */
#include <gtest/gtest.h>

#include "platform/app/SdlInput.h"
#include "platform/core/Application.h"
#include "platform/core/Reflector.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

using K = PointerEvent::Kind;

using Raw = SdlInput::Raw;
using T = Raw::Type;
// SDL marks its echoes by id: a mouse event made from a touch carries the first, a touch made from
// the mouse the second.
constexpr uint32_t kFromTouch = SdlInput::kTouchMouseId;
constexpr int64_t kFromMouse = SdlInput::kMouseTouchId;

Raw Mouse(T type, float x, float y, uint32_t which = 0, int button = 1) {
    Raw r;
    r.type = type;
    r.mouseId = which;
    r.button = button;
    r.x = x;
    r.y = y;
    return r;
}

// Finger positions are fractions of the window from 0 to 1, unlike the logical units that Mouse
// takes.
Raw Finger(T type, float x, float y, int64_t finger = 7, int64_t touch = 1) {
    Raw r;
    r.type = type;
    r.touchId = touch;
    r.fingerId = finger;
    r.x = x;
    r.y = y;
    return r;
}

// A window of 270 x 585 logical units on a 540 x 1170 pixel drawable (a 2x screen).
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { input.SetSizes(270, 585, 540, 1170); }
    std::vector<PointerEvent> Feed(std::initializer_list<Raw> events) {
        std::vector<PointerEvent> out;
        for (const auto& e : events)
            input.Handle(e, out);
        return out;
    }
    SdlInput input;
};

TEST_F(SdlInputTest, MousePixelsBecomeBottomLeftDrawablePixels) {
    // The scale is 540 / 270 = 2 and y is flipped: (10, 0) gives x = 20 and y = (585 - 0) * 2 =
    // 1170. The last press uses button 3 and yields nothing.
    auto out = Feed({Mouse(T::MouseDown, 10, 0), Mouse(T::MouseMove, 135, 585),
                     Mouse(T::MouseUp, 135, 585), Mouse(T::MouseDown, 5, 5, 0, 3)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, K::Down);
    EXPECT_EQ(out[0].position, Vec2(20, 1170));
    EXPECT_EQ(out[1].kind, K::Move);
    EXPECT_EQ(out[1].position, Vec2(270, 0));
    EXPECT_EQ(out[2].kind, K::Up);
}

// SDL echoes a touch as mouse events and the mouse as touches; either echo would double a press.
TEST_F(SdlInputTest, SynthesisedEventsNeverCountTwice) {
    auto out = Feed({Finger(T::FingerDown, 0.5f, 0.25f), Mouse(T::MouseDown, 135, 146, kFromTouch),
                     Mouse(T::MouseMove, 140, 146, kFromTouch),
                     Finger(T::FingerDown, 0.9f, 0.9f, 8),  // a second finger is not the pointer
                     Finger(T::FingerMove, 0.5f, 0.5f), Finger(T::FingerUp, 0.5f, 0.5f),
                     Mouse(T::MouseUp, 135, 146, kFromTouch)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].kind, K::Down);
    // 0.5 * 540 = 270, and (1 - 0.25) * 1170 = 877.5 from the bottom.
    EXPECT_EQ(out[0].position, Vec2(270, 877.5f));
    EXPECT_EQ(out[1].kind, K::Move);
    EXPECT_EQ(out[2].kind, K::Up);

    out = Feed({Mouse(T::MouseDown, 10, 10), Finger(T::FingerDown, 0.1f, 0.1f, 0, kFromMouse),
                Mouse(T::MouseUp, 10, 10), Finger(T::FingerUp, 0.1f, 0.1f, 0, kFromMouse)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, K::Down);
    EXPECT_EQ(out[1].kind, K::Up);
}

class PauseProbe : public Component {
    PG_COMPONENT(PauseProbe)
public:
    // Keeps the calls in order, so a repeated one would show up as an extra entry.
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
    std::vector<bool> heard;
};

using AppShellTest = EngineTest;

TEST_F(AppShellTest, PauseReachesComponentsOnceAndLinksAreRecordedHeadless) {
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    engine->NotifyApplicationPause(true);
    engine->NotifyApplicationPause(true);
    engine->NotifyApplicationPause(false);
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));

    // The list is reached through static calls and may hold links from before, which would upset
    // the count of one.
    Application::ClearOpenedUrls();
    Application::OpenURL("https://example.com/privacy");
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    EXPECT_TRUE(log->Contains("OpenURL https://example.com/privacy"));
    EXPECT_FALSE(Application::version().empty());
}

}  // namespace
}  // namespace pg::test
