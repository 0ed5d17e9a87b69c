#pragma once
#include "platform/core/Core.h"

namespace pg {

class Camera;

// Sizes and places the picker for the camera's field of view, along the lines through the
// (minFov, min...) and (maxFov, max...) points, extended beyond them.
class ColorPickerAdjustment : public Component {
    PG_COMPONENT(ColorPickerAdjustment)
public:
    static void Reflect(Reflector<ColorPickerAdjustment>& r);

    void Awake() override;
    void Start() override;

    Ref<Camera> cam;
    Vec3 minPos{0.0f};
    Vec3 maxPos{0.0f};
    float minScale = 0.0f;
    float maxScale = 0.0f;
    float minFov = 0.0f;
    float maxFov = 0.0f;
    float scale = 0.0f;
    Vec3 pos{0.0f};

private:
    float AtFov(float fov, float atMin, float atMax) const;
};

}  // namespace pg
