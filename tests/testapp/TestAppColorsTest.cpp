/*
 * Drives the two colour panels and the picker's placement component over a small hand-built scene.
 * SetUp places the camera, the renderers and the scene's sky; a panel test then calls MakePanels,
 * which wakes both panels, so whatever they should find on waking has to exist before that call.
 * From there a test selects a button, Pick sends a colour through whichever panel holds the
 * picker, and the checks compare materials, buttons and the original assets. RenderSettings is
 * static state shared between tests, so TearDown resets it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/TemplateLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "testapp/ColorPickerAdjustment.h"
#include "testapp/TestAppColors.h"
#include "testapp/TestAppSkyAndWaterColor.h"

namespace pg::test {

namespace {

std::shared_ptr<Material> Mat(const std::string& name, const Color& c) {
    auto m = std::make_shared<Material>(ShaderKind::Standard, name);
    m->SetColor(c);
    return m;
}

void ExpectColor(const Color& a, const Color& b, const char* what = "") {
    EXPECT_NEAR(a.r, b.r, 1e-3f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-3f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-3f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-3f) << what;
}

const Color kRed{0.8f, 0.1f, 0.1f, 1.0f};
const Color kBlue{0.1f, 0.2f, 0.9f, 1.0f};
// Half transparent, unlike the two above, which lets a check tell a colour passed on whole from
// one made opaque on the way.
const Color kPicked{0.2f, 0.7f, 0.3f, 0.5f};

// Both colour panels on one object of a canvas, over a small scene of renderers, with the
// game's own picker template. Frames are 0.05 s.
class TestAppColorsTest : public EngineTest {
protected:
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        EngineTest::SetUp();
        // Set before any panel wakes, because the sky panel keeps the skybox it finds as
        // originalSkybox and puts it back at the end.
        RenderSettings::skybox = sceneSky;
        sceneSky->shader = ShaderKind::Sky;
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->fieldOfView = 55.0f;
        cameraRoot = GameObject::Create("Rig");
        cam->transform()->SetParent(cameraRoot->transform());

        // Creation order is part of the fixture: the collection test expects Dark Box before Red
        // Box. "DarkRed" contains "Red", so this box belongs to the Red slot as well, although its
        // material is a different asset.
        darkRed = MakeRenderer("Dark Box", Mat("DarkRed", kRed));
        redBox = MakeRenderer("Red Box", red);
        blueBox = MakeRenderer("Blue Box", blue);
        GameObject* body = GameObject::Create("Body");
        skinned = body->AddComponent<SkinnedMeshRenderer>();
        skinned->SetSharedMaterial(red);
    }
    void TearDown() override {
        EngineTest::TearDown();
        RenderSettings::Reset();
    }
    MeshRenderer* MakeRenderer(const std::string& name, std::shared_ptr<Material> m) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // The panels, woken with `slots` once everything they read is in place.
    void MakePanels(const std::vector<std::shared_ptr<Material>>& slots) {
        // The panel object stays inactive while its components are added and their fields filled,
        // and is activated last; active from the start, the components would wake with no
        // template, grid or slots. `slots` must hold at least one material, since the first button
        // is given its override text through front().
        GameObject* canvas = GameObject::Create("Overlay");
        canvas->AddComponent<Canvas>();
        GameObject* panel = GameObject::Create("Colours Page");
        panel->SetActive(false);
        panel->transform()->SetParent(canvas->transform());
        panel->AddComponent<RectTransform>();
        grid = GameObject::Create("Grid")->AddComponent<GridLayoutGroup>();
        grid->transform()->SetParent(panel->transform());
        // The button template hangs on the panel, not the grid, and stays inactive, so the grid's
        // children are just the buttons made for the slots.
        GameObject* tmpl = GameObject::Create("Slot");
        tmpl->SetActive(false);
        tmpl->transform()->SetParent(panel->transform());
        tmpl->AddComponent<RectTransform>();
        tmpl->AddComponent<Button>();
        tmpl->AddComponent<Text>();

        colors = panel->AddComponent<TestAppColors>();
        sky = panel->AddComponent<TestAppSkyAndWaterColor>();
        std::vector<std::string> errors;
        const TemplateLibrary::Entry* picker =
            engine->templates().Get("templates/testapp/ColorPicker.json", errors);
        ASSERT_TRUE(picker);
        // Only `colors` is handed the picker template here; the tests still expect `sky` to bring
        // up a picker when it is selected first.
        colors->colorPickerTemplate.prototype = picker->root;
        colors->layoutGroup = grid;
        colors->buttonTemplate = tmpl;
        for (const auto& m : slots) {
            TestAppColors::ColorButton slot;
            slot.originalMaterial = m;
            colors->buttons.push_back(slot);
        }
        colors->buttons.front().overrideText = "Boxes";

        // Each original and its working material are separate objects with equal colours, so an
        // edit to the working one leaves the original to reset from. The two colours of a pair
        // differ, which exposes a button tied to the wrong property.
        sky->originalSkyMaterial = OwnSky(kRed, kBlue);
        sky->skyMaterial = OwnSky(kRed, kBlue);
        sky->originalWaterMaterial = Water(kBlue, kRed);
        sky->waterMaterial = Water(kBlue, kRed);
        for (auto* b : {&sky->water1Button, &sky->water2Button, &sky->sky1Button, &sky->sky2Button})
            *b = MakeButton(panel);
        panel->SetActive(true);
    }
    static std::shared_ptr<Material> OwnSky(const Color& c1, const Color& c2) {
        auto m = std::make_shared<Material>(ShaderKind::Sky, "TestAppSky");
        m->SetColor("_Color1", c1);
        m->SetColor("_Color2", c2);
        return m;
    }
    static std::shared_ptr<Material> Water(const Color& deep, const Color& shallow) {
        auto m = std::make_shared<Material>(ShaderKind::Water, "TestAppWater");
        m->SetColor("_WaterColor", deep);
        m->SetColor("_WaterShallowColor", shallow);
        return m;
    }
    static Button* MakeButton(GameObject* parent) {
        GameObject* go = GameObject::Create("Sky Button");
        go->transform()->SetParent(parent->transform());
        go->AddComponent<RectTransform>();
        return go->AddComponent<Button>();
    }
    Button* SlotButton(size_t i) { return colors->buttons[i].button.get(); }
    // Gives the picker of whichever panel holds it, or null when neither does. Two at once fail
    // the test, but the slot panel's is still returned.
    ColorPicker* Picker() {
        ColorPicker* a = colors->colorPicker.get();
        ColorPicker* b = sky->colorPicker.get();
        EXPECT_FALSE(a && b) << "one picker at most";
        return a ? a : b;
    }
    // The frame gives the panels the chance to take over the picker's colour before the caller
    // checks it. It also moves the clock on by 0.05 s, which counts towards the double-tap
    // interval.
    void Pick(const Color& c) {
        ASSERT_TRUE(Picker());
        Picker()->SetColor(c);
        RunFrames(1, kDt);
    }

    // These assets go both to the renderers and to the slots, so checking them afterwards shows
    // whether a panel wrote to the asset or to its working copy.
    std::shared_ptr<Material> red = Mat("Red", kRed);
    std::shared_ptr<Material> blue = Mat("Blue", kBlue);
    std::shared_ptr<Material> sceneSky = std::make_shared<Material>(ShaderKind::Sky, "Sky");
    GameObject* cameraRoot = nullptr;
    MeshRenderer *darkRed = nullptr, *redBox = nullptr, *blueBox = nullptr;
    SkinnedMeshRenderer* skinned = nullptr;
    GridLayoutGroup* grid = nullptr;
    TestAppColors* colors = nullptr;
    TestAppSkyAndWaterColor* sky = nullptr;
};

TEST_F(TestAppColorsTest, ASlotCollectsEveryRendererWhoseMaterialNameContainsItsOwn) {
    MakePanels({red, blue});
    ASSERT_EQ(grid->transform()->children().size(), 2u);
    EXPECT_EQ(SlotButton(0)->GetComponent<Text>()->text, "Boxes");
    EXPECT_EQ(SlotButton(1)->GetComponent<Text>()->text, "Blue") << "the material's name";
    ExpectColor(SlotButton(0)->colors.normalColor, kRed);

    const auto& reds = colors->buttons[0].rendererMaterials;
    ASSERT_EQ(reds.size(), 3u) << "DarkRed is collected for Red";
    EXPECT_EQ(reds[0].get(), darkRed);
    EXPECT_EQ(reds[1].get(), redBox);
    EXPECT_EQ(reds[2].get(), skinned) << "mesh renderers first, then skinned ones";
    EXPECT_EQ(colors->buttons[1].rendererMaterials.size(), 1u);
    EXPECT_TRUE(redBox->hasInstancedMaterial());
    EXPECT_NE(colors->buttons[0].material, red) << "a working copy, not the asset";

    colors->Select(SlotButton(0));
    Pick(kPicked);
    // The list needs its type spelt out because mesh and skinned renderers share only a base
    // class. The materials keep the picked alpha of 0.5, while the button below gets the same
    // colour with alpha 1.
    for (pg::Renderer* r : std::initializer_list<pg::Renderer*>{darkRed, redBox, skinned})
        ExpectColor(r->material()->color(), kPicked);
    ExpectColor(blueBox->material()->color(), kBlue);
    ExpectColor(red->color(), kRed, "the asset stays as authored");
    ExpectColor(SlotButton(0)->colors.pressedColor, Color(kPicked.r, kPicked.g, kPicked.b, 1.0f));
    EXPECT_EQ(SlotButton(0)->colors.fadeDuration, 0.0f);
}

// The presses after the first, each timed from the one before: slot 1 after 0.55 s, slot 0 after
// 0.05 s, slot 0 again after 0.35 s, and once more after 0.1 s. Only the last is both on the same
// button and within 0.3 s, so only it brings the authored red back.
TEST_F(TestAppColorsTest, DoubleTapsResetOnlyWithinThreeTenthsOfASecondOnTheSameButton) {
    MakePanels({red, blue});
    colors->Select(SlotButton(0));
    Pick(kPicked);
    RunFrames(10, kDt);  // 0.5 s later
    colors->Select(SlotButton(1));
    RunFrames(1, kDt);
    colors->Select(SlotButton(0));  // within 0.3 s of a press, but on another button
    ExpectColor(Picker()->GetColor(), kPicked, "the picked colour, not the authored one");
    RunFrames(7, kDt);  // 0.35 s
    colors->Select(SlotButton(0));
    ExpectColor(Picker()->GetColor(), kPicked);
    RunFrames(2, kDt);
    colors->Select(SlotButton(0));  // 0.1 s after the last press: a double tap
    RunFrames(1, kDt);
    ExpectColor(redBox->material()->color(), kRed);
    ExpectColor(SlotButton(0)->colors.normalColor, kRed);
}

TEST_F(TestAppColorsTest, ChosenColoursCarryIntoTheNextScenesRenderersOpaque) {
    MakePanels({red, blue});
    colors->Select(SlotButton(0));
    Pick(kPicked);
    // The frame after these calls lets the destruction take effect, so the load that follows
    // collects only the new renderers. OnSceneLoaded is called by hand because no scene is really
    // loaded.
    for (auto* r : {darkRed, redBox, blueBox})
        Object::Destroy(r->gameObject());
    Object::Destroy(skinned->gameObject());
    RunFrames(1, kDt);
    MeshRenderer* next = MakeRenderer("Next Red", red);
    MeshRenderer* nextBlue = MakeRenderer("Next Blue", blue);
    colors->OnSceneLoaded();
    ExpectColor(next->material()->color(), Color(kPicked.r, kPicked.g, kPicked.b, 1.0f));
    ExpectColor(nextBlue->material()->color(), kBlue);
    ExpectColor(red->color(), kRed);
}

TEST_F(TestAppColorsTest, ASlotNoSceneHasUsedKeepsItsColourInItsButtonUntilOneDoes) {
    auto unused = Mat("Unused", kBlue);
    MakePanels({red, unused});
    TestAppColors::ColorButton& slot = colors->buttons[1];
    EXPECT_FALSE(slot.material) << "no working copy yet";
    colors->Select(SlotButton(1));
    ExpectColor(Picker()->GetColor(), kBlue, "the button's colour stands in");
    Pick(kPicked);
    ExpectColor(SlotButton(1)->colors.normalColor, Color(kPicked.r, kPicked.g, kPicked.b, 1.0f));
    colors->OnSceneLoaded();
    EXPECT_FALSE(slot.material);

    MeshRenderer* user = MakeRenderer("First User", unused);
    colors->OnSceneLoaded();
    ASSERT_TRUE(slot.material);
    ExpectColor(user->material()->color(), Color(kPicked.r, kPicked.g, kPicked.b, 1.0f));

    // Reset without a working copy goes through the picker to the button.
    auto never = Mat("Never", kRed);
    // Giving the slot an asset no renderer uses and dropping its working copy puts it in the state
    // slot 1 started in. The two selections then come with no frame between them, so they count as
    // a double tap.
    colors->buttons[0].originalMaterial = never;
    colors->SwapAllMaterials();
    colors->buttons[0].material.reset();
    colors->Select(SlotButton(0));
    colors->Select(SlotButton(0));
    RunFrames(1, kDt);
    ExpectColor(Picker()->GetColor(), kRed);
    ExpectColor(SlotButton(0)->colors.normalColor, kRed);
}

TEST_F(TestAppColorsTest, TheSkyButtonsAreCrossedAndResetFromTheUntouchedMaterials) {
    // Created before the panels wake, so that waking finds the pond and gives its renderer the
    // panel's water material.
    GameObject* pond = GameObject::Create("Pond");
    auto* waterRenderer = pond->AddComponent<MeshRenderer>();
    pond->AddComponent<WaterSurface>();
    MakePanels({red});
    EXPECT_EQ(RenderSettings::skybox, sky->skyMaterial) << "the overlay's sky is installed";
    EXPECT_EQ(sky->originalSkybox, sceneSky);
    EXPECT_EQ(waterRenderer->sharedMaterial(), sky->waterMaterial.get());
    ExpectColor(sky->sky1Button->colors.normalColor, kBlue, "sky 1 shows _Color2");
    ExpectColor(sky->sky2Button->colors.normalColor, kRed);

    colors->Select(SlotButton(0));
    ColorPicker* shared = colors->colorPicker.get();
    sky->Select(sky->sky1Button.get());
    EXPECT_EQ(sky->colorPicker.get(), shared) << "the panels hand one picker over";
    EXPECT_FALSE(colors->colorPicker);
    EXPECT_EQ(colors->selectedColorButton, nullptr);
    Pick(kPicked);
    ExpectColor(sky->skyMaterial->GetColor("_Color2"), kPicked);
    ExpectColor(sky->skyMaterial->GetColor("_Color1"), kRed);
    ExpectColor(redBox->material()->color(), kRed, "the slot no longer follows the picker");

    struct Case {
        Ref<Button> TestAppSkyAndWaterColor::*button;
        const char* property;
        const char* line;
    } cases[] = {
        {&TestAppSkyAndWaterColor::water1Button, "_WaterColor", "reset 1"},
        {&TestAppSkyAndWaterColor::water2Button, "_WaterShallowColor", "reset 2"},
        {&TestAppSkyAndWaterColor::sky1Button, "_Color2", "reset 3"},
        {&TestAppSkyAndWaterColor::sky2Button, "_Color1", "reset 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        Button* b = (sky->*c.button).get();
        // Character 6 is the digit in "reset N": 1 and 2 are the water buttons, 3 and 4 the sky
        // buttons. A new row must keep to that numbering to be compared with the right pair of
        // materials.
        bool water = c.line[6] <= '2';
        Material* edited = water ? sky->waterMaterial.get() : sky->skyMaterial.get();
        Material* original =
            water ? sky->originalWaterMaterial.get() : sky->originalSkyMaterial.get();
        RunFrames(8, kDt);
        sky->Select(b);
        Pick(kPicked);
        ExpectColor(edited->GetColor(c.property), kPicked);
        log->Clear();
        RunFrames(8, kDt);  // too late for a double tap
        sky->Select(b);
        EXPECT_FALSE(log->Contains("reseet color"));
        // No frame has run since the previous press, so the interval is zero and this one resets.
        // The material and the picker are checked at once: a reset by the sky panel does not wait
        // for a frame.
        sky->Select(b);
        EXPECT_TRUE(log->Contains("reseet color"));
        EXPECT_TRUE(log->Contains(c.line));
        ExpectColor(edited->GetColor(c.property), original->GetColor(c.property));
        ExpectColor(Picker()->GetColor(), original->GetColor(c.property));
    }
}

TEST_F(TestAppColorsTest, HidingThePageRemovesThePickerAndTheEndPutsTheSkyBack) {
    MakePanels({red});
    sky->Select(sky->water1Button.get());
    ASSERT_TRUE(sky->colorPicker);
    GameObject* pickerCanvas = sky->colorPicker->GetComponentInParent<Canvas>()->gameObject();
    EXPECT_EQ(pickerCanvas->transform()->parent(), cameraRoot->transform())
        << "under the camera rig's root";
    Ref<GameObject> held = pickerCanvas;
    // Both panels sit on this object, so hiding it through `colors` also hides the sky panel,
    // which holds the picker.
    colors->gameObject()->SetActive(false);
    RunFrames(1, kDt);
    EXPECT_FALSE(held);
    EXPECT_FALSE(sky->colorPicker);
    Object::Destroy(colors->gameObject());
    RunFrames(1, kDt);
    EXPECT_EQ(RenderSettings::skybox, sceneSky);
}

// Scale and height lie on a straight line through the two ends, with t = (fov - minFov) / (maxFov
// - minFov). At 55 between 40 and 70, t is 0.5: scale 1.1 - 0.5 * 0.2 = 1.0 and y = -700 - 0.5 *
// 60 = -730. At 100, t is 2, giving 0.7 and -820. Equal ends would divide by zero, so that row
// expects a logged message and an untouched scale.
TEST_F(TestAppColorsTest, ThePickerFollowsTheFieldOfViewAlongItsLineAndRefusesEqualEnds) {
    struct Case {
        float fov, minFov, maxFov, scale, y;
        bool placed;
    } cases[] = {
        {55, 40, 70, 1.0f, -730, true},
        {40, 40, 70, 1.1f, -700, true},
        {100, 40, 70, 0.7f, -820, true},  // beyond the line's ends: no clamp
        {55, 60, 60, 1.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov);
        Camera::main()->fieldOfView = c.fov;
        GameObject* go = GameObject::Create("Picker");
        go->SetActive(false);
        auto* adj = go->AddComponent<ColorPickerAdjustment>();
        adj->minFov = c.minFov;
        adj->maxFov = c.maxFov;
        adj->minScale = 1.1f;
        adj->maxScale = 0.9f;
        adj->minPos = Vec3(0, -700, 0);
        adj->maxPos = Vec3(0, -760, 0);
        go->SetActive(true);
        log->Clear();
        RunFrames(1, kDt);
        if (c.placed) {
            EXPECT_NEAR(adj->scale, c.scale, 1e-4f);
            EXPECT_NEAR(go->transform()->localPosition().y, c.y, 1e-3f);
            EXPECT_NEAR(go->transform()->localScale().x, c.scale, 1e-4f);
        } else {
            EXPECT_TRUE(log->ContainsSubstring("minFov and maxFov are both"));
            EXPECT_EQ(go->transform()->localScale(), Vec3(1.0f));
        }
        Object::Destroy(go);
    }
}

}  // namespace

}  // namespace pg::test
