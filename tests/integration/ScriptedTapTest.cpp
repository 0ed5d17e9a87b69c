#include "integration/FlowFixture.h"
#include "platform/app/InputScript.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"

namespace pg::test {
namespace {

// A scripted tap names its button, so one script drives the game at any screen size; a name
// with nothing on screen leaves a warning and the rest of the script.
class ScriptedTapTest : public FlowTest {
protected:
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

TEST_F(ScriptedTapTest, TapsFindTheirButtonAtEveryScreenShape) {
    for (auto [w, h] : {std::pair{540, 1170}, {540, 960}, {768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        Input::SetPointerArea(w, h);
        Boot("");
        log->Clear();
        StartSecondRun(3);
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse("1 tap No Such Button\n2 tap Settings Button\n", error)) << error;
        for (long frame = 1; frame <= 6; ++frame) {
            script.Feed(engine->input(), frame, Time::unscaledTime());
            RunFrames(1);
        }
        EXPECT_TRUE(script.finished()) << "the tap was lifted";
        EXPECT_TRUE(GameController::instance->settingsCanvas.get()) << "settings opened";
        EXPECT_TRUE(log->ContainsSubstring("input line 1: no UI object \"No Such Button\""));
    }
}

}  // namespace
}  // namespace pg::test
