#pragma once
#include <memory>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

namespace pg {

// Keeps a stretched plane's texture at a constant size: the tiling follows the object's
// local x and z scale.
class SetMaterialTiling : public Component {
    PG_COMPONENT(SetMaterialTiling)
public:
    static void Reflect(Reflector<SetMaterialTiling>& r);

    std::shared_ptr<Material> material;
    Vec2 tilingScaleMultiplier{1.0f, 1.0f};

    void Awake() override;
    void UpdateTiling();
};

}  // namespace pg
