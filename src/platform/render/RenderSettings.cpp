/*
 * Holds the global lighting values that RenderService reads each time it builds a camera frame.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Material.h"

namespace pg {

std::shared_ptr<Material> RenderSettings::skybox;
Color RenderSettings::ambientSkyColor{0.62f, 0.72f, 0.86f, 1.0f};
Color RenderSettings::ambientGroundColor{0.42f, 0.38f, 0.34f, 1.0f};
float RenderSettings::ambientIntensity = 1.0f;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor{0.8f, 0.87f, 0.95f, 1.0f};
float RenderSettings::fogDensity = 0.01f;

// Repeats the initial values above, so a change to one set must be made in both. Dropping the
// skybox also gives up this class's share of the material.
void RenderSettings::Reset() {
    skybox = nullptr;
    ambientSkyColor = {0.62f, 0.72f, 0.86f, 1.0f};
    ambientGroundColor = {0.42f, 0.38f, 0.34f, 1.0f};
    ambientIntensity = 1.0f;
    fog = false;
    fogColor = {0.8f, 0.87f, 0.95f, 1.0f};
    fogDensity = 0.01f;
}

}  // namespace pg
