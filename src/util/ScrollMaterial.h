#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace pg {

// Scrolls a shared material's main texture along v. The offset comes from the clock, not a
// running sum, so every object using the material scrolls in step.
class ScrollMaterial : public Component {
    PG_COMPONENT(ScrollMaterial)
public:
    static void Reflect(Reflector<ScrollMaterial>& r);

    std::shared_ptr<Material> material;
    float scrollSpeed = 0.0f;  // texture units a second of scaled time

    void FixedUpdate() override;
};

}  // namespace pg
