/*
 * Checks the level progress display from the stored level number to the level-up, and the contrast
 * of the HUD template around it. UpdateProgress sets a target width, physics steps ease the fill
 * towards it, and the display disables itself on arrival. InitializeProgressBar begins a pause in
 * which new values are recorded but not shown; UpdateBarLevel ends it, called by a test or by the
 * level-up animation's event. Most tests run one physics step per frame on a bar 100 wide, so
 * widths can be worked out by hand. The colour helpers serve only the contrast test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "ProgressFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/ProgressBar.h"
#include "progress/ProgressManager.h"
#include "ui/IconShape.h"

namespace pg {
namespace {

class ProgressManagerTest : public test::ProgressTest {
protected:
    // A display over a 100 x 20 frame, made the way a scene load makes it.
    ProgressManager* MakeDisplay() {
        // The fill's 55 x 7 and the label's "authored" are values the display must replace, so a
        // test can tell that it set them itself.
        LoadScene(R"({"objects": [
          {"id": 1, "name": "Bar", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [100, 20]}},
            {"type": "ProgressManager", "fields": {"progressImage": {"ref": 2},
              "mask": {"ref": 3}, "levelText": {"ref": 4}}}]},
          {"id": 2, "name": "Fill", "parent": 1, "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [55, 7]}}]},
          {"id": 3, "name": "Frame", "parent": 1, "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [100, 20]}}]},
          {"id": 4, "name": "Label", "parent": 1, "components": [
            {"type": "Text", "fields": {"text": "authored"}}]}
        ]})");
        fill = GameObject::Find("Fill")->GetComponent<RectTransform>();
        label = GameObject::Find("Label")->GetComponent<Text>();
        return ProgressManager::instance;
    }
    // One physics step per frame, so each frame is one easing step.
    void Step(int n = 1) { RunFrames(n, Time::fixedDeltaTime()); }

    RectTransform* fill = nullptr;
    Text* label = nullptr;
};

TEST_F(ProgressManagerTest, CreatedWithStoredLevelShowsLabelAndEmptyBarAtRest) {
    // The level has to be stored before the scene is loaded, because the display reads it while it
    // is being created.
    settings().SetInt("Level", 7);
    ProgressManager* pm = MakeDisplay();
    ASSERT_TRUE(pm);
    EXPECT_EQ(label->text, "Level 7");
    EXPECT_EQ(pm->level, 7);
    EXPECT_FLOAT_EQ(pm->progressBarLength, 100.0f);
    EXPECT_FLOAT_EQ(pm->progressBarHeight, 20.0f);
    // The width drops from 55 to 0 for an empty bar, and the height takes the frame's 20 instead
    // of 7.
    EXPECT_EQ(fill->sizeDelta, Vec2(0.0f, 20.0f));
    EXPECT_FALSE(pm->enabled());
    EXPECT_FALSE(pm->levelUpPause);
}

TEST_F(ProgressManagerTest, FillClosesAFifthOfTheGapAndSnapsAtTheTwentyFourthStep) {
    ProgressManager* pm = MakeDisplay();
    pm->UpdateProgress(1.0f);
    EXPECT_TRUE(pm->enabled());
    // Every step adds a fifth of what is left: 0 + 100 * 0.2 = 20, 20 + 80 * 0.2 = 36, 36 + 64 *
    // 0.2 = 48.8, 48.8 + 51.2 * 0.2 = 59.04.
    const float expected[] = {20.0f, 36.0f, 48.8f, 59.04f};
    for (float w : expected) {
        Step();
        EXPECT_NEAR(fill->sizeDelta.x, w, 1e-3f);
        EXPECT_FLOAT_EQ(fill->sizeDelta.y, 20.0f);
    }
    // After n steps the gap is 100 * 0.8^n. That is about 0.59 at step 23 and 0.47 at step 24, the
    // first below half a unit, where the fill jumps to its target.
    Step(19);  // step 23: still short of the snap
    EXPECT_TRUE(pm->enabled());
    EXPECT_LT(fill->sizeDelta.x, 99.5f);
    Step();
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 100.0f);
    EXPECT_FALSE(pm->enabled()) << "at rest once it has snapped";
    Step(3);
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 100.0f);
}

TEST_F(ProgressManagerTest, NewValueWhileMovingChangesOnlyTheTarget) {
    ProgressManager* pm = MakeDisplay();
    pm->UpdateProgress(1.0f);
    Step(2);  // 36
    pm->UpdateProgress(0.5f);
    EXPECT_FLOAT_EQ(pm->targetWidth, 50.0f);
    Step();
    // The easing goes on from the current width towards the new target: 36 + 14 * 0.2 = 38.8.
    EXPECT_NEAR(fill->sizeDelta.x, 36.0f + (50.0f - 36.0f) * 0.2f, 1e-3f);
    // A perfect pose reports 1.05 (the 0.05 head start): the fill stops at its frame.
    pm->UpdateProgress(1.05f);
    EXPECT_FLOAT_EQ(pm->percentComplete, 1.05f);
    Step(60);
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 100.0f);
    // The pause is set by hand to reach the path that sets the width at once. With 1.05 still
    // recorded, an unlimited width would be 105.
    pm->levelUpPause = true;
    pm->UpdateBarLevel();
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 100.0f) << "the level-up snap is held to the frame too";
}

TEST_F(ProgressManagerTest, LevelUpPauseRecordsValuesUntilUpdateBarLevel) {
    settings().SetInt("Level", 3);
    ProgressManager* pm = MakeDisplay();
    pm->InitializeProgressBar(4);
    EXPECT_TRUE(pm->levelUpPause);
    EXPECT_TRUE(pm->enabled());
    EXPECT_FLOAT_EQ(pm->targetWidth, 100.0f) << "the fill runs to full";
    // During the pause a value goes into percentComplete only. The target stays at 100, so the bar
    // still fills up before it shows the new level's progress.
    pm->UpdateProgress(0.6f);
    EXPECT_FLOAT_EQ(pm->targetWidth, 100.0f);
    EXPECT_FLOAT_EQ(pm->percentComplete, 0.6f);
    Step(40);
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 100.0f);
    EXPECT_EQ(label->text, "Level 3") << "the label keeps the old number during the pause";

    // Ending the pause applies what was recorded: 0.6 of 100 gives 60, and the label moves on to
    // 4. The next value eases as usual, from 60 to 52.
    pm->UpdateBarLevel();
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 60.0f) << "at once, no easing";
    EXPECT_EQ(label->text, "Level 4");
    EXPECT_FALSE(pm->levelUpPause);
    EXPECT_FALSE(pm->enabled());
    pm->UpdateProgress(0.2f);
    Step();
    EXPECT_NEAR(fill->sizeDelta.x, 60.0f + (20.0f - 60.0f) * 0.2f, 1e-3f);
}

TEST_F(ProgressManagerTest, AnimatorStatesAndTheLevelUpEventComeFromTheTemplate) {
    settings().SetInt("Level", 2);
    LoadScene(R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
      {"id": 2, "parent": 1, "template": "templates/progress/ProgressBar.json"}]})");
    ProgressManager* pm = ProgressManager::instance;
    ASSERT_TRUE(pm);
    Animator* a = pm->animator.get();
    ASSERT_TRUE(a);
    for (const char* s : {"Show", "Hide", "等级提升"})
        EXPECT_TRUE(a->HasState(s)) << s;
    pm->InitializeProgressBar(3);
    pm->UpdateProgress(0.25f);
    pm->LevelUp();
    // Nothing here calls UpdateBarLevel; the frames let the level-up clip reach the event that
    // does. Renaming the state or dropping its event would leave the bar paused.
    RunFrames(60);
    EXPECT_FALSE(pm->levelUpPause) << "the level-up state ends the pause by its event";
    EXPECT_EQ(pm->levelText->text, "Level 3");
    EXPECT_NEAR(pm->progressImage->sizeDelta.x, 0.25f * pm->progressBarLength, 0.5f);
    pm->Hide();
    EXPECT_EQ(a->currentState(), "Hide");
    pm->Show();
    EXPECT_EQ(a->currentState(), "Show");
}

TEST_F(ProgressManagerTest, ProgressBarValueClampsButTheSliderGetsTheValueAsGiven) {
    auto* go = GameObject::Create("Level Bar");
    go->AddComponent<RectTransform>();
    auto* slider = go->AddComponent<Slider>();
    // A maximum of 2 lets the slider hold 1.3. At a maximum of 1 its own clamp would hide whether
    // it was given the raw or the clamped value.
    slider->maxValue = 2.0f;
    auto* bar = go->AddComponent<ProgressBar>();
    bar->slider = slider;
    struct Case {
        float in, value, slider;
    };
    for (Case c : {Case{1.3f, 1.0f, 1.3f}, Case{-0.5f, 0.0f, 0.0f}, Case{0.4f, 0.4f, 0.4f}}) {
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->Value(), c.value) << c.in;
        EXPECT_FLOAT_EQ(slider->value(), c.slider) << c.in;
    }
    bar->slider = nullptr;
    bar->SetValue(2.0f);  // a bar without its slider still keeps its value
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
}

// Relative luminance as in WCAG: the sRGB channels are made linear before they are weighted. Alpha
// is ignored, so a translucent colour has to go through Over first.
float Luminance(const Color& c) {
    auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The lighter colour is always on top of the fraction, so the order of the arguments does not
// matter. Equal colours give 1, black on white 1.05 / 0.05 = 21.
float Contrast(const Color& a, const Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends a translucent colour onto an opaque one. Black at alpha 0.5 over white gives 0.5 in each
// channel, and the result is opaque.
Color Over(const Color& top, const Color& below) {
    return {top.r * top.a + below.r * (1.0f - top.a), top.g * top.a + below.g * (1.0f - top.a),
            top.b * top.a + below.b * (1.0f - top.a), 1.0f};
}

// The HUD's words sit on their own backing and its stars carry a dark rim, so each keeps
// 4.5:1 whether the scene behind is black, white or anything between.
TEST_F(ProgressManagerTest, TheHudKeepsItsContrastOverAnyScene) {
    LoadScene(R"({"objects": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
      {"id": 2, "parent": 1, "template": "templates/progress/ProgressBar.json"}]})");
    RunFrames(1);
    auto corners = [](GameObject* go) {
        std::array<Vec2, 4> c{};
        go->GetComponent<RectTransform>()->GetWorldCorners(c.data());
        return c;
    };
    struct Case {
        const char *text, *backing;
    };
    for (Case c : {Case{"Level", "Level Backing"}, Case{"Coins Label", "Coins"}}) {
        SCOPED_TRACE(c.text);
        GameObject* text = GameObject::Find(c.text);
        GameObject* backing = GameObject::Find(c.backing);
        ASSERT_TRUE(text && backing);
        auto t = corners(text), b = corners(backing);
        // Corner 0 is the lower left and corner 2 the upper right, so these four checks keep the
        // whole text inside its backing, with half a unit of slack.
        EXPECT_GE(t[0].x, b[0].x - 0.5f);
        EXPECT_GE(t[0].y, b[0].y - 0.5f);
        EXPECT_LE(t[2].x, b[2].x + 0.5f);
        EXPECT_LE(t[2].y, b[2].y + 0.5f);
        const Color ink = text->GetComponent<Text>()->color;
        const Color pill = backing->GetComponent<Image>()->color;
        for (Color scene : {Color::Black(), Color::White()})
            EXPECT_GE(Contrast(ink, Over(pill, scene)), 4.5f);
    }
    for (const char* name : {"Star 1", "Star 2", "Star 3"}) {
        SCOPED_TRACE(name);
        GameObject* star = GameObject::Find(name);
        ASSERT_TRUE(star);
        auto* icon = star->GetComponent<IconShape>();
        ASSERT_TRUE(icon);
        EXPECT_GT(icon->outline, 0.0f);
        // The rim's colour, tinted like the fill: the first opaque pixel down from the top tip.
        const Color tint = star->GetComponent<Image>()->color;
        const Texture& t = *star->GetComponent<Image>()->sprite->texture;
        Color rim = Color::Clear();
        // Half-transparent edge pixels are skipped, since their colour would mix with the scene.
        // If the column has no opaque pixel, the assertion below stops the test.
        for (int y = t.height() - 1; y >= 0 && rim.a < 0.99f; --y)
            rim = t.GetPixel(t.width() / 2, y);
        ASSERT_GT(rim.a, 0.99f);
        EXPECT_GE(Contrast(tint, rim * tint), 4.5f);
    }
}

}  // namespace
}  // namespace pg
