/*
 * Lets a tester recolour materials at run time through one button per slot and a shared colour
 * picker. Awake builds the buttons and collects the matching renderers; Select binds the picker to
 * a slot, and Update then copies the picker's colour to that slot's button, working copy and
 * renderers each frame. The button's normalColor doubles as the memory of the chosen colour, from
 * which OnSceneLoaded repaints the renderers of a new scene. The picker passes between this panel
 * and the sky and water panel, with one of them holding it at a time.
 */
#include "testapp/TestAppColors.h"

#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "testapp/TestAppManager.h"
#include "testapp/TestAppSkyAndWaterColor.h"

namespace pg {

void TestAppColors::ColorButton::Reflect(Reflector<ColorButton>& r) {
    r.Field("originalMaterial", &ColorButton::originalMaterial);
    r.Field("overrideText", &ColorButton::overrideText);
}

void TestAppColors::Reflect(Reflector<TestAppColors>& r) {
    r.Field("colorPickerTemplate", &TestAppColors::colorPickerTemplate);
    r.Field("layoutGroup", &TestAppColors::layoutGroup);
    r.Field("buttonTemplate", &TestAppColors::buttonTemplate);
    r.Field("buttons", &TestAppColors::buttons);
    r.Method("Select", &TestAppColors::Select);
    r.Method("ResetColorValue", &TestAppColors::ResetColorValue);
    r.Method("SwapAllMaterials", &TestAppColors::SwapAllMaterials);
    r.Method("OnSceneLoaded", &TestAppColors::OnSceneLoaded);
}

ColorBlock TestAppColors::NewButtonColor(const Color& c) {
    Color opaque(c.r, c.g, c.b, 1.0f);
    ColorBlock block;
    block.normalColor = block.highlightedColor = block.pressedColor = block.selectedColor =
        block.disabledColor = opaque;
    // A multiplier of 1 leaves the colour unscaled, so normalColor can be read back as the slot's
    // chosen colour.
    block.colorMultiplier = 1.0f;
    block.fadeDuration = 0.0f;
    return block;
}

void TestAppColors::Awake() {
    testManager = TestAppManager::Of(this);
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppColors::OnSceneLoaded);
    skyAndWaterColorScript = GetComponent<TestAppSkyAndWaterColor>();
    for (ColorButton& slot : buttons)
        BuildSlotButton(slot);
    SwapAllMaterials();
}

void TestAppColors::BuildSlotButton(ColorButton& slot) {
    GameObject* original = buttonTemplate.get();
    GridLayoutGroup* grid = layoutGroup.get();
    // A slot skipped here gets no button, and Select, which finds slots by their button, can then
    // never choose it.
    if (!original || !grid || !slot.originalMaterial) return;
    GameObject* copy = Object::Instantiate(original, grid->transform());
    copy->SetActive(true);
    if (Text* label = copy->GetComponentInChildren<Text>(true))
        label->text = slot.overrideText.empty() ? slot.originalMaterial->name : slot.overrideText;
    Button* b = copy->GetComponentInChildren<Button>(true);
    slot.button = b;
    if (!b) return;
    // The callback holds a Ref and not the raw pointer, so it looks the button up again at the
    // time of the click.
    Ref<Button> handle = b;
    b->onClick.AddCallback([this, handle] { Select(handle.get()); }, this);
    b->colors = NewButtonColor(slot.originalMaterial->color());
}

void TestAppColors::SwapAllMaterials() {
    Log::Info("Swap all materials");
    for (ColorButton& slot : buttons) {
        // Each call collects from scratch; without the clear, renderers found earlier would be
        // listed twice.
        slot.rendererMaterials.clear();
        if (!slot.originalMaterial) continue;
        const std::string& name = slot.originalMaterial->name;
        auto collect = [&](auto renderers) {
            for (Renderer* r : renderers) {
                const Material* m = r->sharedMaterial();
                // The test is "contains", not "equals": a slot material named "Wall" also takes
                // "Wall (Instance)" and "DarkWall". Instanced materials can so be found again on a
                // later call, but slot names that contain one another will share renderers.
                if (r->enabled() && m && m->name.find(name) != std::string::npos) {
                    r->material();  // its own instance from now on
                    slot.rendererMaterials.emplace_back(r);
                }
            }
        };
        collect(FindObjectsOfType<MeshRenderer>());
        collect(FindObjectsOfType<SkinnedMeshRenderer>());
        // A new working copy starts in the authored colour. If no renderer matched, the copy from
        // an earlier scene stays with its colour.
        if (!slot.rendererMaterials.empty())
            slot.material = std::make_shared<Material>(*slot.originalMaterial);
    }
}

void TestAppColors::Paint(ColorButton& slot, const Color& c) {
    if (slot.material) slot.material->SetColor(c);
    // Renderers that went away with their scene resolve to null and are passed over.
    for (const Ref<Renderer>& r : slot.rendererMaterials) {
        if (Renderer* renderer = r.get()) renderer->material()->SetColor(c);
    }
}

void TestAppColors::OnSceneLoaded() {
    // Must run before the painting: it replaces the working copies and finds the new scene's
    // renderers, both still in their authored colours.
    SwapAllMaterials();
    for (ColorButton& slot : buttons) {
        if (Button* b = slot.button.get()) Paint(slot, b->colors.normalColor);
    }
}

ColorPicker* TestAppColors::CreatePicker() const {
    if (!colorPickerTemplate) return nullptr;
    GameObject* picker = Object::Instantiate(colorPickerTemplate.get());
    // Without a main camera the picker stays unparented, yet is still returned.
    if (Camera* cam = Camera::main())
        picker->transform()->SetParent(cam->transform()->root(), true);
    return picker->GetComponentInChildren<ColorPicker>();
}

void TestAppColors::DestroyPicker(Ref<ColorPicker>& picker) {
    if (ColorPicker* p = picker.get()) {
        // The picker widget sits inside a canvas of its own: that canvas is the picker object.
        Canvas* canvas = p->GetComponentInParent<Canvas>();
        Object::Destroy(canvas ? canvas->rootCanvas()->gameObject() : p->gameObject());
    }
    picker = Ref<ColorPicker>();
}

void TestAppColors::Select(Button* button) {
    // Takes over a picker the other panel has open. Emptying that panel's reference leaves this
    // one as the sole holder, which destroys it in OnDisable.
    if (TestAppSkyAndWaterColor* sky = skyAndWaterColorScript.get(); sky && sky->colorPicker) {
        colorPicker = sky->colorPicker;
        sky->colorPicker = Ref<ColorPicker>();
    }
    if (!colorPicker) colorPicker = CreatePicker();
    // Cleared before the search, so a null or unknown button ends with no selection and Update
    // stops painting.
    selectedColorButton = nullptr;
    for (ColorButton& slot : buttons) {
        // A raw pointer into the buttons vector: adding or removing slots while it is set would
        // leave it dangling.
        if (button && slot.button.get() == button) selectedColorButton = &slot;
    }
    if (!selectedColorButton) return;
    // The picker must take on the new slot's colour now, or the next Update would paint the
    // previous slot's colour onto this one. A slot with no working copy yet takes its colour from
    // the button.
    if (ColorPicker* picker = colorPicker.get()) {
        const ColorButton& slot = *selectedColorButton;
        picker->SetColor(slot.material ? slot.material->color() : button->colors.normalColor);
    }
    // Comes after the selection because ResetColorValue works on selectedColorButton. A second
    // click on the same button 0.2 seconds after the first resets; at 0.3 it is a plain click.
    if (lastButtonClicked.get() == button && timeSinceLastClick < kDoubleTapSeconds)
        ResetColorValue();
    lastButtonClicked = button;
    timeSinceLastClick = 0.0f;
}

void TestAppColors::Update() {
    timeSinceLastClick += Time::deltaTime();
    ColorPicker* picker = colorPicker.get();
    // Selecting is what starts the painting; with the picker gone, the slots keep their last
    // colours.
    if (!picker || !selectedColorButton) return;
    Color c = picker->GetColor();
    if (Button* b = selectedColorButton->button.get()) b->colors = NewButtonColor(c);
    Paint(*selectedColorButton, c);
}

void TestAppColors::ResetColorValue() {
    if (!selectedColorButton || !selectedColorButton->originalMaterial) return;
    Color c = selectedColorButton->originalMaterial->color();
    if (selectedColorButton->material) selectedColorButton->material->SetColor(c);
    // Setting the picker is enough for the button and the renderers: the next Update reads this
    // colour back and paints them.
    if (ColorPicker* picker = colorPicker.get()) picker->SetColor(c);
}

void TestAppColors::OnDisable() {
    // The selection is kept, but Update idles without a picker until Select makes or takes over
    // another.
    DestroyPicker(colorPicker);
}

}  // namespace pg
