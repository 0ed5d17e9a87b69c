/*
 * Copies a sprite's tint and texture rectangle into the renderer's own material. Awake, the
 * setters and LateUpdate all go through Apply.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Reflector.h"

namespace pg {

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
    r.Base<MeshRenderer>();
    r.Field("color", &SpriteRenderer::color_);
}

void SpriteRenderer::Awake() {
    // Sprites ignore the scene light; a scene may still give them a material of its own.
    if (!sharedMaterial()) SetMaterial(std::make_shared<Material>(ShaderKind::Unlit, "Sprite"));
    Apply();
}

void SpriteRenderer::LateUpdate() {
    // Only the colour is compared; a changed sprite reaches the material through SetSprite.
    if (!(material()->color() == color_)) Apply();
}

void SpriteRenderer::SetColor(const Color& c) {
    color_ = c;
    Apply();
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> s) {
    sprite_ = std::move(s);
    Apply();
}

void SpriteRenderer::Apply() {
    Material* m = material();
    m->SetColor(color_);
    if (sprite_ && sprite_->texture) {
        const Texture& tex = *sprite_->texture;
        // At least 1 each way, so the divisions below can't be by zero.
        Vec2 size(static_cast<float>(std::max(tex.width(), 1)),
                  static_cast<float>(std::max(tex.height(), 1)));
        m->mainTexture = sprite_->texture;
        // Pixels become fractions of the texture: a 64x32 rectangle at (128, 0) in a 256x256
        // texture gives scale (0.25, 0.125) and offset (0.5, 0).
        m->mainTextureScale = Vec2(sprite_->rect.z, sprite_->rect.w) / size;
        m->mainTextureOffset = Vec2(sprite_->rect.x, sprite_->rect.y) / size;
    } else {
        m->mainTexture = nullptr;
    }
}

}  // namespace pg
