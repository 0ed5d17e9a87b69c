/*
 * Draws a button, a half-filled bar and a text label through the real GL backend, reads the frame
 * back and compares sampled pixels with the colours that were set. The sample points are given in
 * canvas units and scaled to the window, so they follow its size. The teardown then turns logged
 * GL errors into failures.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/GlTestFixture.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiFixture.h"

namespace pg::test {
namespace {

// The canvas drawn by the real GL backend into a hidden window (Xvfb in CI); skipped where
// no display or no GL 3.3 is to be had.
class UiScreenshotTest : public GlWindowTest<UiTest, 270, 585> {
protected:
    // The log is scanned before the base teardown, so an error logged while drawing fails the test
    // that drew.
    void TearDown() override {
        // The backend logs GL errors only in builds with asserts (the sanitizer build).
        for (const std::string& line : log->Lines())
            EXPECT_EQ(line.find("GL error"), std::string::npos) << line;
        GlWindowTest::TearDown();
    }
    // The copy has the screen's size and starts at (0, 0), so screen and texture pixels share
    // their coordinates.
    std::unique_ptr<Texture> ReadScreen() {
        auto tex =
            std::make_unique<Texture>(Screen::width(), Screen::height(), TextureFormat::RGB24);
        tex->ReadPixels(Vec4(0, 0, Screen::width(), Screen::height()), 0, 0);
        return tex;
    }
    // Alpha is ignored; red, green and blue may each be off by just under 0.05.
    static bool Near(const Color& a, const Color& b) {
        return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f &&
               std::abs(a.b - b.b) < 0.05f;
    }
};

TEST_F(UiScreenshotTest, ButtonFilledImageAndTextReachTheScreen) {
    const Color background{0.1f, 0.15f, 0.25f, 1}, buttonColor{0.2f, 0.5f, 1.0f, 1},
        fillColor{1.0f, 0.7f, 0.1f, 1};
    GameObject* cam = GameObject::Create("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;

    GameObject* canvas = MakeCanvas();
    Button* button = MakeButton("Play", canvas, {0, -400}, {600, 200});
    button->GetComponent<Image>()->color = buttonColor;
    button->GetComponent<Image>()->cornerRadius = 100;
    auto* bar = MakeRect("Bar", canvas, {0, 0}, {800, 80})->gameObject()->AddComponent<Image>();
    bar->color = fillColor;
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.5f);
    RectTransform* labelRect = MakeRect("Level", canvas, {0, 500}, {800, 200});
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->text = "关卡 7";
    label->fontSize = 120;
    label->alignment = TextAnchor::MiddleCenter;
    RunFrames(2);

    auto shot = ReadScreen();
    // Pixels per canvas unit: 0.25 at a width of 270, which puts the button's centre 100 pixels
    // below the middle.
    const float s = static_cast<float>(Screen::width()) / 1080.0f;
    auto at = [&](float ux, float uy) {  // canvas units from the screen centre
        return shot->GetPixel(static_cast<int>(Screen::width() * 0.5f + ux * s),
                              static_cast<int>(Screen::height() * 0.5f + uy * s));
    };
    EXPECT_TRUE(Near(at(0, -400), buttonColor));
    // The button's rectangle ends at (-300, -500), so this point lies inside it and shows
    // background only because the corner is rounded.
    EXPECT_TRUE(Near(at(-299, -499), background)) << "rounded corner stays clear";
    EXPECT_TRUE(Near(at(-200, 0), fillColor));
    EXPECT_TRUE(Near(at(200, 0), background)) << "the unfilled half";

    Vec2 c[4];
    labelRect->GetWorldCorners(c);
    int differing = 0, total = 0;
    for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y) {
        for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
            ++total;
            differing += !Near(shot->GetPixel(x, y), background);
        }
    }
    // At a scale of 0.25 the label covers 200 x 50 = 10000 pixels, so more than 200 and fewer than
    // 5000 must differ.
    EXPECT_GT(differing, total / 50) << "the label's glyphs are drawn";
    EXPECT_LT(differing, total / 2) << "glyphs, not a filled box";
}

}  // namespace
}  // namespace pg::test
