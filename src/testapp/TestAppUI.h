#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class TestAppManager;
class Toggle;

// Switches that show or hide parts of the level interface, for clean captures. The first four
// entries are pointed at the live interface after every scene load.
class TestAppUI : public Component {
    PG_COMPONENT(TestAppUI)
public:
    enum class UIElement { ProgressBar = 0, PoseImage = 1 };
    PG_ENUM_NAMES(UIElement, UIElement::ProgressBar, UIElement::PoseImage)

    struct TestAppUIToggle {
        static constexpr const char* kTypeName = "TestAppUIToggle";
        static void Reflect(Reflector<TestAppUIToggle>& r);
        Ref<Toggle> toggle;
        Ref<GameObject> targetObject;
        bool hideComponentsMode = false;
        bool zeroAlphaComponents = false;
    };

    static void Reflect(Reflector<TestAppUI>& r);

    void Awake() override;

    void Initialize();
    void UpdateUISettings();
    void OnSceneLoaded();

    Ref<TestAppManager> testManager;
    std::vector<TestAppUIToggle> uiToggles;

private:
    static void Apply(const TestAppUIToggle& entry);
};

}  // namespace pg
