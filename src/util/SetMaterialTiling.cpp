/*
 * Works out a material's tiling from the object's scale, once in Awake and again when UpdateTiling
 * is called. A later change of scale has no effect until that call.
 */
#include "util/SetMaterialTiling.h"

#include "platform/core/Reflector.h"

#include <cmath>

namespace pg {

void SetMaterialTiling::Reflect(Reflector<SetMaterialTiling>& r) {
    r.Field("material", &SetMaterialTiling::material);
    r.Field("tilingScaleMultiplier", &SetMaterialTiling::tilingScaleMultiplier);
    r.Method("UpdateTiling", &SetMaterialTiling::UpdateTiling);
}

void SetMaterialTiling::Awake() {
    UpdateTiling();
}

void SetMaterialTiling::UpdateTiling() {
    if (!material) return;
    Vec3 s = transform()->localScale();
    // A local scale of x 10 and z 4 with multiplier (2, 1) gives a tiling of (5, 4).
    Vec2 tiling(s.x / tilingScaleMultiplier.x, s.z / tilingScaleMultiplier.y);
    // A zero multiplier would hand the shader infinities; keep the old tiling instead.
    if (!std::isfinite(tiling.x) || !std::isfinite(tiling.y)) {
        Log::Warning("SetMaterialTiling on '" + name() + "': tilingScaleMultiplier has a zero");
        return;
    }
    material->mainTextureScale = tiling;
}

}  // namespace pg
