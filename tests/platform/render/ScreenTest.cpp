/*
 * Checks how Screen reads and keeps safe insets and the pixel ratio, and how CanvasScaler turns
 * that ratio into a UI scale. Screen's values are static and outlive a test, so the tests that set
 * them end with Reset.
 */
#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/ui/CanvasScaler.h"

namespace pg {
namespace {

TEST(ScreenInsetsTest, ParseTakesFourNonNegativeNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        Screen::Insets insets;
    } cases[] = {
        {"47,0,34,0", true, {47, 0, 34, 0}},
        {"141,0,102.5,0", true, {141, 0, 102.5f, 0}},
        {"0,0,0,0", true, {}},
        {"47,0,34", false, {}},
        {"47,0,34,0,1", false, {}},
        {"47,0,-34,0", false, {}},
        {"47;0;34;0", false, {}},
        {"47,0,34,0 ", false, {}},
        {"", false, {}},
        {"inf,0,0,0", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from nines so that the all-zero case passes on values really written, not on
        // defaults.
        Screen::Insets out{9, 9, 9, 9};
        EXPECT_EQ(Screen::ParseInsets(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.insets);
        }
    }
}

TEST(ScreenInsetsTest, PinnedValuesOutlastWhatThePlatformReports) {
    Screen::SetSafeInsets({10, 0, 5, 0});
    Screen::SetPixelRatio(2.0f);
    EXPECT_EQ(Screen::safeInsets(), (Screen::Insets{10, 0, 5, 0}));
    EXPECT_FLOAT_EQ(Screen::Points(70.0f), 140.0f);

    // Once pinned, a value ignores the plain setters, so the later empty insets and ratio of 1
    // change nothing.
    Screen::PinSafeInsets({141, 0, 102, 0});
    Screen::PinPixelRatio(3.0f);
    Screen::SetSafeInsets({});
    Screen::SetPixelRatio(1.0f);
    EXPECT_EQ(Screen::safeInsets(), (Screen::Insets{141, 0, 102, 0}));
    EXPECT_FLOAT_EQ(Screen::pixelRatio(), 3.0f);

    // Reset also drops the pins; with them in place the ratio below would still read 3.
    Screen::Reset();
    Screen::SetPixelRatio(0.5f);  // never below a pixel a point
    EXPECT_FLOAT_EQ(Screen::pixelRatio(), 1.0f);
    Screen::SetSafeInsets({-3, 0, 0, 0});
    EXPECT_EQ(Screen::safeInsets(), Screen::Insets{});
    Screen::Reset();
}

TEST(ScreenInsetsTest, APointSizedCanvasScalesWithThePixelRatioAlone) {
    CanvasScaler scaler;
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPointSize;
    for (float ratio : {1.0f, 2.0f, 3.0f}) {
        Screen::SetPixelRatio(ratio);
        // At ratio 2 the canvas is 780 x 1688 and the scale 2; the fixed 1080 x 2340 canvas must
        // give 2 as well.
        EXPECT_FLOAT_EQ(scaler.ComputeScale({390.0f * ratio, 844.0f * ratio}), ratio);
        EXPECT_FLOAT_EQ(scaler.ComputeScale({1080.0f, 2340.0f}), ratio) << "not the screen's size";
    }
    Screen::Reset();
}

}  // namespace
}  // namespace pg
