/*
 * Sets the texture's v offset to speed times clock time on each fixed step, holding u at 0.
 */
#include "util/ScrollMaterial.h"

#include "platform/core/Reflector.h"

namespace pg {

void ScrollMaterial::Reflect(Reflector<ScrollMaterial>& r) {
    r.Field("material", &ScrollMaterial::material);
    r.Field("scrollSpeed", &ScrollMaterial::scrollSpeed);
}

void ScrollMaterial::FixedUpdate() {
    if (!material) return;
    material->mainTextureOffset = Vec2(0.0f, scrollSpeed * static_cast<float>(Time::time()));
}

}  // namespace pg
