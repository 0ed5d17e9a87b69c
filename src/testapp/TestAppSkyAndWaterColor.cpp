/*
 * Puts one sky and one water material into the running scene and lets four buttons recolour them
 * live. Select obtains a colour picker and remembers the button, then Update copies the picker's
 * colour into that button's material property each frame. TargetOf ties a button to its material
 * and property for all of these steps. While a button is selected the picker is the source, so a
 * colour written to a material past it lasts only until the next Update.
 */
#include "testapp/TestAppSkyAndWaterColor.h"

#include "platform/core/Reflector.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"
#include "testapp/TestAppColors.h"
#include "testapp/TestAppManager.h"

namespace pg {

void TestAppSkyAndWaterColor::Reflect(Reflector<TestAppSkyAndWaterColor>& r) {
    r.Field("originalWaterMaterial", &TestAppSkyAndWaterColor::originalWaterMaterial);
    r.Field("originalSkyMaterial", &TestAppSkyAndWaterColor::originalSkyMaterial);
    r.Field("waterMaterial", &TestAppSkyAndWaterColor::waterMaterial);
    r.Field("skyMaterial", &TestAppSkyAndWaterColor::skyMaterial);
    r.Field("water1Button", &TestAppSkyAndWaterColor::water1Button);
    r.Field("water2Button", &TestAppSkyAndWaterColor::water2Button);
    r.Field("sky1Button", &TestAppSkyAndWaterColor::sky1Button);
    r.Field("sky2Button", &TestAppSkyAndWaterColor::sky2Button);
    r.Method("Select", &TestAppSkyAndWaterColor::Select);
    r.Method("ResetColorValue", &TestAppSkyAndWaterColor::ResetColorValue);
    r.Method("OnSceneLoaded", &TestAppSkyAndWaterColor::OnSceneLoaded);
}

TestAppSkyAndWaterColor::Target TestAppSkyAndWaterColor::TargetOf(const Button* button) const {
    // Without this check a null button would match the first button field that is itself
    // unassigned.
    if (!button) return {};
    if (button == water1Button.get())
        return {waterMaterial.get(), water1String, originalWaterMaterial.get(), "reset 1"};
    if (button == water2Button.get())
        return {waterMaterial.get(), water2String, originalWaterMaterial.get(), "reset 2"};
    if (button == sky1Button.get())
        return {skyMaterial.get(), skyColor1String, originalSkyMaterial.get(), "reset 3"};
    if (button == sky2Button.get())
        return {skyMaterial.get(), skyColor2String, originalSkyMaterial.get(), "reset 4"};
    return {};
}

void TestAppSkyAndWaterColor::Awake() {
    testManager = TestAppManager::Of(this);
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppSkyAndWaterColor::OnSceneLoaded);
    testAppColorsScript = GetComponent<TestAppColors>();
    // The scene already present gets the materials now; later ones get them through the listener.
    Initialize();
}

void TestAppSkyAndWaterColor::OnSceneLoaded() {
    Initialize();
}

void TestAppSkyAndWaterColor::Initialize() {
    // A scene without a sky of its own still shows ours: that is not one to put back.
    if (RenderSettings::skybox != skyMaterial) originalSkybox = RenderSettings::skybox;
    if (skyMaterial) RenderSettings::skybox = skyMaterial;
    if (WaterSurface* water = FindObjectOfType<WaterSurface>(); water && waterMaterial) {
        if (MeshRenderer* mr = water->GetComponent<MeshRenderer>())
            mr->SetSharedMaterial(waterMaterial);
    }
    for (const Ref<Button>* b : {&water1Button, &water2Button, &sky1Button, &sky2Button}) {
        Target t = TargetOf(b->get());
        // A target with a material implies a button that exists, since TargetOf gives an empty one
        // for null.
        if (t.edits) (*b)->colors = TestAppColors::NewButtonColor(t.edits->GetColor(t.property));
    }
}

void TestAppSkyAndWaterColor::Select(Button* button) {
    TestAppColors* colors = testAppColorsScript.get();
    if (colors) colors->selectedColorButton = nullptr;
    if (colors && colors->colorPicker) {
        // The picker changes hands: the other script's reference is emptied so that only this one
        // goes on driving it.
        colorPicker = colors->colorPicker;
        colors->colorPicker = Ref<ColorPicker>();
    } else if (!colorPicker && colors) {
        colorPicker = colors->CreatePicker();
    }
    // Otherwise the next Update would write the previous button's colour into the new button's
    // material.
    if (ColorPicker* picker = colorPicker.get(); picker && button)
        picker->SetColor(button->colors.normalColor);
    // Compared before selectedButton is overwritten, or every tap would look like a repeat. Two
    // taps on one button 0.2 s apart reset it; 0.4 s apart they just select it again.
    if (button && selectedButton.get() == button && timeSinceLastClick < kDoubleTapSeconds)
        ResetColorValue();
    selectedButton = button;
    timeSinceLastClick = 0.0f;
}

void TestAppSkyAndWaterColor::Update() {
    // Counted ahead of the early return, so the double-tap clock runs even without a picker.
    timeSinceLastClick += Time::deltaTime();
    ColorPicker* picker = colorPicker.get();
    Button* button = selectedButton.get();
    if (!picker || !button) return;
    Color c = picker->GetColor();
    if (Target t = TargetOf(button); t.edits) t.edits->SetColor(t.property, c);
    button->colors = TestAppColors::NewButtonColor(c);
}

void TestAppSkyAndWaterColor::ResetColorValue() {
    Log::Info("reseet color");
    Target t = TargetOf(selectedButton.get());
    ColorPicker* picker = colorPicker.get();
    if (!t.edits) {
        if (picker) picker->SetColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    Log::Info(t.resetLine);
    // With no original to read from, the current colour is written back and nothing changes.
    Color c = t.resetFrom ? t.resetFrom->GetColor(t.property) : t.edits->GetColor(t.property);
    t.edits->SetColor(t.property, c);
    // The picker must follow, or the next Update would undo the reset.
    if (picker) picker->SetColor(c);
}

void TestAppSkyAndWaterColor::OnDisable() {
    TestAppColors::DestroyPicker(colorPicker);
}

void TestAppSkyAndWaterColor::OnDestroy() {
    if (originalSkybox) RenderSettings::skybox = originalSkybox;
}

}  // namespace pg
