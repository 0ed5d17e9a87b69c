/*
 * Copies a component's lighting values into the static RenderSettings once, when it wakes; later
 * edits to its fields stay here until Awake runs again.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/core/Reflector.h"
#include "platform/render/RenderSettings.h"

namespace pg {

void SceneRenderSettings::Reflect(Reflector<SceneRenderSettings>& r) {
    r.Field("skybox", &SceneRenderSettings::skybox);
    r.Field("ambientSkyColor", &SceneRenderSettings::ambientSkyColor);
    r.Field("ambientGroundColor", &SceneRenderSettings::ambientGroundColor);
    r.Field("ambientIntensity", &SceneRenderSettings::ambientIntensity);
    r.Field("fog", &SceneRenderSettings::fog);
    r.Field("fogColor", &SceneRenderSettings::fogColor);
    r.Field("fogDensity", &SceneRenderSettings::fogDensity);
}

void SceneRenderSettings::Awake() {
    // The pointer is shared rather than cloned, so edits to the material show in the sky. An empty
    // skybox also replaces whatever an earlier scene had set.
    RenderSettings::skybox = skybox;
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
}

}  // namespace pg
