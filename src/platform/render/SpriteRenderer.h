#pragma once
#include <memory>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace pg {

// A flat 2D sprite in the world: a unit quad in the xy plane, unlit, tinted by `color`.
// The colour and sprite live in the renderer's own material, so tinting one sprite never
// recolours another that shares its material.
class SpriteRenderer : public MeshRenderer {
    PG_COMPONENT(SpriteRenderer)
public:
    static void Reflect(Reflector<SpriteRenderer>& r);

    SpriteRenderer() { meshKind = MeshKind::Quad; }

    Color color() const { return color_; }
    void SetColor(const Color& c);
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);

    void Awake() override;
    // Animation tracks write the colour field directly; it reaches the material here.
    void LateUpdate() override;

private:
    void Apply();

    Color color_ = Color::White();
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace pg
