#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/haptics/VibrationType.h"

namespace pg {

class RectTransform;

// Fits a menu canvas to the device on its first frame: the notched-screen layout, and the
// haptics switch only where the device may vibrate.
class CanvasManager : public Component {
    PG_COMPONENT(CanvasManager)
public:
    // One layout override for notched screens.
    struct MenuItem {
        static constexpr const char* kTypeName = "MenuItem";
        static void Reflect(Reflector<MenuItem>& r);
        bool iphoneXOnly = true;
        Ref<RectTransform> transform;
        bool changeAnchor = false;
        Vec2 anchorMin{0.0f};
        Vec2 anchorMax{0.0f};
        bool changePosition = false;
        Vec2 position{0.0f};
        bool changeScale = false;
        float scale = 1.0f;
    };

    static void Reflect(Reflector<CanvasManager>& r);

    void Start() override;

    void DestroyCanvas();
    void Vibrate(VibrationType type);

    // The layout with the notched-screen set-up flag given.
    void ApplyLayout(bool notched);

    std::vector<MenuItem> menuItems;
    Ref<GameObject> vibrateButton;
    Ref<GameObject> vibrateButtonReplacement;

private:
    // Scene data names the pulse ("Selection", "LightImpact", ...).
    void VibrateNamed(const std::string& kind);
};

}  // namespace pg
