#pragma once
#include <memory>

#include "platform/core/Reflector.h"
#include "platform/render/Material.h"

namespace pg {

// Carries a scene's lighting settings in its file; they take effect when the scene's objects
// wake, so the scene loaded last sets the sky.
class SceneRenderSettings : public Component {
    PG_COMPONENT(SceneRenderSettings)
public:
    std::shared_ptr<Material> skybox;
    Color ambientSkyColor{0.62f, 0.72f, 0.86f, 1.0f};
    Color ambientGroundColor{0.42f, 0.38f, 0.34f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.8f, 0.87f, 0.95f, 1.0f};
    float fogDensity = 0.01f;

    void Awake() override;
    static void Reflect(Reflector<SceneRenderSettings>& r);
};

}  // namespace pg
