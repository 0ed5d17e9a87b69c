#pragma once
#include <memory>
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Button;
class ColorPicker;
class Material;
class TestAppColors;
class TestAppManager;

// Puts the overlay's own sky and water materials into every loaded scene and edits two
// colours of each with the shared picker. The sky buttons are crossed against the property
// numbers: the first edits "_Color2".
class TestAppSkyAndWaterColor : public Component {
    PG_COMPONENT(TestAppSkyAndWaterColor)
public:
    static constexpr const char* skyColor1String = "_Color2";
    static constexpr const char* skyColor2String = "_Color1";
    static constexpr const char* water1String = "_WaterColor";
    static constexpr const char* water2String = "_WaterShallowColor";
    static constexpr float kDoubleTapSeconds = 0.3f;

    static void Reflect(Reflector<TestAppSkyAndWaterColor>& r);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Select(Button* button);
    void ResetColorValue();
    void OnSceneLoaded();

    Ref<TestAppManager> testManager;
    Ref<TestAppColors> testAppColorsScript;
    Ref<ColorPicker> colorPicker;
    float timeSinceLastClick = 0.0f;
    Ref<Button> selectedButton;
    std::shared_ptr<Material> originalWaterMaterial;
    std::shared_ptr<Material> originalSkyMaterial;
    std::shared_ptr<Material> waterMaterial;
    std::shared_ptr<Material> skyMaterial;
    Ref<Button> water1Button;
    Ref<Button> water2Button;
    Ref<Button> sky1Button;
    Ref<Button> sky2Button;
    std::shared_ptr<Material> originalSkybox;

private:
    // What one of the four buttons edits.
    struct Target {
        Material* edits = nullptr;
        const char* property = nullptr;
        Material* resetFrom = nullptr;
        const char* resetLine = nullptr;
    };
    Target TargetOf(const Button* button) const;
    void Initialize();
};

}  // namespace pg
