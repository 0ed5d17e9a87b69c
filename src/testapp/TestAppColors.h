#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/ColorBlock.h"

namespace pg {

class Button;
class ColorPicker;
class GridLayoutGroup;
class Material;
class Renderer;
class TestAppManager;
class TestAppSkyAndWaterColor;

// One button per colour slot; a slot recolours every renderer of the loaded scenes whose
// material is named like the slot's, through the renderers' own material instances so the
// asset stays as authored. Chosen colours live in the slot buttons and carry over scene loads.
class TestAppColors : public Component {
    PG_COMPONENT(TestAppColors)
public:
    // A slot. Until a scene has used its material it has no working copy: it is selected and
    // reset all the same, and the chosen colour waits in its button for the first scene that
    // uses the material.
    struct ColorButton {
        static constexpr const char* kTypeName = "ColorButton";
        static void Reflect(Reflector<ColorButton>& r);
        std::shared_ptr<Material> material;
        std::shared_ptr<Material> originalMaterial;
        std::string overrideText;
        Ref<Button> button;
        // The renderers whose own materials belong to the slot: held through them, so an
        // unloaded scene leaves nothing behind.
        std::vector<Ref<Renderer>> rendererMaterials;
    };

    static constexpr float kDoubleTapSeconds = 0.3f;

    static void Reflect(Reflector<TestAppColors>& r);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Select(Button* button);
    void ResetColorValue();
    void SwapAllMaterials();
    void OnSceneLoaded();

    // All five states of a coloured button: the colour, opaque, at once.
    static ColorBlock NewButtonColor(const Color& c);
    // The picker both panels share, made under the camera rig's root.
    ColorPicker* CreatePicker() const;
    static void DestroyPicker(Ref<ColorPicker>& picker);

    Ref<TestAppManager> testManager;
    TemplateRef colorPickerTemplate;
    Ref<ColorPicker> colorPicker;
    Ref<GridLayoutGroup> layoutGroup;
    Ref<GameObject> buttonTemplate;
    std::vector<ColorButton> buttons;
    Ref<TestAppSkyAndWaterColor> skyAndWaterColorScript;
    float timeSinceLastClick = 0.0f;
    Ref<Button> lastButtonClicked;
    ColorButton* selectedColorButton = nullptr;

private:
    void BuildSlotButton(ColorButton& slot);
    static void Paint(ColorButton& slot, const Color& c);
};

}  // namespace pg
