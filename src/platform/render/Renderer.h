#pragma once
#include <memory>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/render/Material.h"

namespace pg {

// What mesh and skinned renderers share: the material slot and the shadow switches.
// `material()` gives this renderer its own copy of the shared material on first use, so a
// write recolours this renderer alone; `sharedMaterial()` is the asset every user sees.
class Renderer : public Component {
public:
    static constexpr const char* kTypeName = "Renderer";
    ~Renderer() override;

    Material* material();
    Material* sharedMaterial() const { return shared_.get(); }
    const std::shared_ptr<Material>& sharedMaterialPtr() const { return shared_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Installs a material as this renderer's own.
    void SetMaterial(std::shared_ptr<Material> material);
    bool hasInstancedMaterial() const { return instanced_; }

    bool castShadows = true;
    bool receiveShadows = true;

    // Enabled renderers on active objects, in the order they came to be.
    static const std::vector<Renderer*>& All() { return all_; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Renderer>& r);

protected:
    std::shared_ptr<Material> shared_;
    bool instanced_ = false;

private:
    void Unlist();
    static std::vector<Renderer*> all_;
};

}  // namespace pg
