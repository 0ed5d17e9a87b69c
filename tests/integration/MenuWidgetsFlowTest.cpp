/*
 * Drives the start screen and the settings panel with queued pointer events, one per frame, and
 * checks the results in the widgets, the stored settings and the calls recorded by the publisher.
 * Tests begin from a stored level, find widgets by name under the canvas that owns them and tap
 * their centres. Static device flags and the publisher's consent state are set before the screen
 * that depends on them is opened. The last test needs no fixture: it runs the game's binary as a
 * child process and reads its exit status and output.
 */
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "integration/FlowFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestPaths.h"
#include "ui/CanvasManager.h"

namespace pg::test {
namespace {

// The start screen and the settings panel driven by the pointer.
class MenuWidgetsFlowTest : public FlowTest {
protected:
    void Pointer(PointerEvent::Kind kind, Vec2 p) {
        engine->input().Queue({kind, p});
        RunFrames(1);
    }
    // ASSERT_TRUE leaves only this helper, so after a missing widget the calling test carries on.
    // The centre is worked out again for the release, so the object must outlive the press.
    void Tap(GameObject* go) {
        ASSERT_TRUE(go);
        Pointer(PointerEvent::Kind::Down, Centre(go));
        Pointer(PointerEvent::Kind::Up, Centre(go));
    }
    // Returns null if the panel did not open, which is why callers assert the result before they
    // search in it.
    GameObject* OpenSettings() {
        Tap(Named(GameController::instance->startCanvas.get(), "Settings Button"));
        RunFrames(3);  // the consent answer comes a frame later
        return GameController::instance->settingsCanvas.get();
    }
    int Calls(const std::string& name) const {
        int n = 0;
        for (const auto& c : publisher->calls())
            n += c.name == name;
        return n;
    }
};

TEST_F(MenuWidgetsFlowTest, TheSettingsSwitchesShowTheirStoredStateAndFollowTheirTaps) {
    StartSecondRun(3);
    settings().SetInt("Vibrate", 2);  // any non-zero number is on
    GameController::allowVibration = true;
    GameObject* panel = OpenSettings();
    ASSERT_TRUE(panel);
    GameObject* sound = Named(panel, "Sound");
    // The test stores no sound setting of its own, so this is the state without a choice: on. The
    // taps below then store 0 and 1, and the On and Off marks swap with them.
    EXPECT_TRUE(Named(sound, "On")->activeSelf());
    EXPECT_FALSE(Named(sound, "Off")->activeSelf());
    GameObject* vibrate = Named(panel, "Vibrate");
    EXPECT_TRUE(vibrate->activeInHierarchy());
    EXPECT_TRUE(Named(vibrate, "On")->activeSelf());

    Tap(sound);
    EXPECT_EQ(settings().GetInt("Sound"), 0);
    EXPECT_FALSE(Named(sound, "On")->activeSelf());
    EXPECT_TRUE(Named(sound, "Off")->activeSelf());
    Tap(sound);
    EXPECT_EQ(settings().GetInt("Sound"), 1);
    EXPECT_TRUE(Named(sound, "On")->activeSelf());
}

// Reset progress only asks first; cancelling keeps everything, confirming starts over. The
// cross that closes the panel sits far from it.
TEST_F(MenuWidgetsFlowTest, ResetProgressAsksFirstAndCancelLosesNothing) {
    StartSecondRun(7);
    settings().SetInt("Coins", 40);
    GameObject* panel = OpenSettings();
    ASSERT_TRUE(panel);
    GameObject* confirm = Named(panel, "Reset Confirm");
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->activeInHierarchy());
    // Half the screen's height between the two centres keeps a thumb aimed at the cross from
    // landing on the reset.
    EXPECT_GT(glm::distance(Centre(Named(panel, "Reset")), Centre(Named(panel, "Close"))),
              0.5f * static_cast<float>(Screen::height()));

    Tap(Named(panel, "Reset"));
    EXPECT_TRUE(confirm->activeInHierarchy());
    // The confirmation covers the panel: a tap where a switch lies below does nothing.
    Tap(Named(panel, "Sound"));
    EXPECT_EQ(settings().GetInt("Sound"), 1);
    Tap(Named(panel, "Cancel"));
    EXPECT_FALSE(confirm->activeInHierarchy());
    // Leaves time for a reload to show itself. The same panel still being open proves that
    // cancelling did not start one.
    RunFrames(5);
    EXPECT_EQ(GameController::instance->settingsCanvas.get(), panel);
    EXPECT_EQ(settings().GetInt("Level"), 7);
    EXPECT_EQ(settings().GetInt("Coins"), 40);

    Tap(Named(panel, "Reset"));
    Tap(Named(panel, "Confirm Reset"));
    // The values are read only once the reload is over. The level may be stored as 0 or 1
    // afterwards, so the check takes either.
    ASSERT_GT(FramesUntilReload(), 0);
    EXPECT_EQ(settings().GetInt("Coins"), 0);
    EXPECT_LE(settings().GetInt("Level"), 1);
}

TEST_F(MenuWidgetsFlowTest, TheCrossClosesTheSettingsAndTheMenusCoverTheMoreGamesTile) {
    StartSecondRun(3);
    // The tile's calls must stay paired: shown with the start screen, hidden by each menu, shown
    // again when it closes. The counts therefore run show 1, hide 1, show 2, hide 2, show 3.
    EXPECT_EQ(publisher->Count("ShowCrossPromo"), 1);
    GameObject* panel = OpenSettings();
    ASSERT_TRUE(panel);
    EXPECT_EQ(publisher->Count("HideCrossPromo"), 1);
    Tap(Named(panel, "Close"));
    RunFrames(1);
    EXPECT_FALSE(GameController::instance->settingsCanvas.get());
    EXPECT_EQ(publisher->Count("ShowCrossPromo"), 2);

    GameObject* start = GameController::instance->startCanvas.get();
    Tap(Named(start, "Upgrades Button"));
    // Unlike the settings canvas, which is gone once closed, the upgrade screen sits under the
    // start canvas and is only switched on and off, so its pointer stays usable after Back.
    GameObject* upgrades = Named(start, "Upgrade Screen");
    ASSERT_TRUE(upgrades->activeInHierarchy());
    EXPECT_EQ(publisher->Count("HideCrossPromo"), 2);
    Tap(Named(upgrades, "Back"));
    EXPECT_FALSE(upgrades->activeInHierarchy());
    EXPECT_EQ(publisher->Count("ShowCrossPromo"), 3);
}

TEST_F(MenuWidgetsFlowTest, TheSettingsPanelFitsTheDeviceAndTheConsentRules) {
    struct Case {
        bool vibrationAllowed, consentApplies;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vibrationAllowed << c.consentApplies);
        // Each case boots afresh so that nothing carries over. Consent is set before the level
        // starts and the vibration flag after it, but both before the panel opens and picks its
        // rows.
        Boot("");
        publisher->SetGdprApplies(c.consentApplies);
        StartSecondRun(3);
        GameController::allowVibration = c.vibrationAllowed;
        GameObject* panel = OpenSettings();
        ASSERT_TRUE(panel);
        EXPECT_EQ(Named(panel, "Vibrate")->activeInHierarchy(), c.vibrationAllowed);
        EXPECT_EQ(Named(panel, "Vibrate Unavailable")->activeInHierarchy(), !c.vibrationAllowed);
        EXPECT_EQ(Named(panel, "Privacy")->activeInHierarchy(), c.consentApplies);
    }
}

TEST_F(MenuWidgetsFlowTest, ASidewaysDragOnTheStartScreenStartsTheGameOnce) {
    StartSecondRun(3);
    GameObject* start = GameController::instance->startCanvas.get();
    publisher->ClearCalls();
    Vec2 p(100.0f, 500.0f);  // empty ground, no button
    Pointer(PointerEvent::Kind::Down, p);
    // Both moves are measured from the press: 30 to the side is not yet a drag and 61 is, so the
    // threshold lies between them.
    Pointer(PointerEvent::Kind::Move, p + Vec2(30.0f, 0.0f));
    EXPECT_TRUE(start->activeSelf());
    Pointer(PointerEvent::Kind::Move, p + Vec2(61.0f, 0.0f));
    EXPECT_FALSE(start->activeSelf());
    EXPECT_TRUE(GameController::instance->gameCanvas->activeSelf());
    // The finger stays down for another 60 frames after the start, so a drag that fired again
    // while held would raise the count above one.
    RunFrames(60);
    Pointer(PointerEvent::Kind::Up, p);
    EXPECT_EQ(Calls("OnGameStarted"), 1);
}

TEST_F(MenuWidgetsFlowTest, TheStartScreenTakesTheNotchedLayoutOnlyOnANotchedScreen) {
    for (bool notched : {false, true}) {
        SCOPED_TRACE(notched);
        Boot("");
        // The flag is static, so it is set before the start screen is built and cleared at the end
        // of each pass, to keep it out of later tests.
        GameController::isIphoneXOrHigher = notched;
        StartSecondRun(3);
        GameObject* start = GameController::instance->startCanvas.get();
        auto* cm = start->GetComponent<CanvasManager>();
        ASSERT_TRUE(cm);
        ASSERT_GE(cm->menuItems.size(), 2u);
        Vec2 settingsAt =
            Named(start, "Settings Button")->GetComponent<RectTransform>()->anchoredPosition;
        // The notched layout changes only the height, from -100 to -190, which moves the button 90
        // units and leaves its distance from the side alone.
        EXPECT_EQ(settingsAt, notched ? Vec2(-80.0f, -190.0f) : Vec2(-80.0f, -100.0f));
        GameController::isIphoneXOrHigher = false;
    }
}

// The shell's answer to which phone a desktop run stands in for.
TEST(MenuWidgetsCommandLine, OsTakesAndroidOrIosOnly) {
    struct Case {
        const char* value;
        int status;
    } cases[] = {{"android", 0}, {"ios", 0}, {"windows", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Standard error is folded into standard output, because popen reads only the latter and
        // the usage message is searched for below.
        std::string cmd = std::string(pg::test::BinaryPath()) + " --headless --frames 2 --os " +
                          c.value + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        std::array<char, 4096> buf{};
        // Reads until the pipe is empty before pclose waits, so a child with much to print cannot
        // block on a full pipe.
        while (size_t n = fread(buf.data(), 1, buf.size(), p))
            out.append(buf.data(), n);
        int raw = pclose(p);
        // pclose returns a wait status, not the exit code. A child ended by a signal becomes -1,
        // which matches no expected status, so a crash cannot pass as a refusal.
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << out;
        if (c.status == 2) {
            EXPECT_NE(out.find("--os takes android or ios"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace pg::test
