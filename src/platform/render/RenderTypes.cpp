/*
 * Registers the render components in one call. Renderer is not in the list itself: it serves as a
 * base, and SkinnedMeshRenderer brings in its fields through Base in its own Reflect.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WaterSurface.h"

namespace pg {

void RegisterRenderTypes() {
    RegisterType<Camera>();
    RegisterType<Light>();
    RegisterType<MeshRenderer>();
    RegisterType<SkinnedMeshRenderer>();
    RegisterType<SpriteRenderer>();
    RegisterType<SceneRenderSettings>();
    RegisterType<WaterSurface>();
}

}  // namespace pg
