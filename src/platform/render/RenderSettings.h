#pragma once
#include <memory>

#include "platform/core/Math.h"

namespace pg {

class Material;

// Scene-wide lighting: the sky material drawn behind cameras that clear with the sky box,
// the ambient light (sky above, ground below) and distance fog toward the horizon colour.
// A scene sets them through its SceneRenderSettings object.
class RenderSettings {
public:
    static std::shared_ptr<Material> skybox;
    static Color ambientSkyColor;
    static Color ambientGroundColor;
    static float ambientIntensity;
    static bool fog;
    static Color fogColor;
    static float fogDensity;
    static void Reset();
};

}  // namespace pg
