#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

namespace pg {

// An off-screen colour target with a depth buffer, for cameras that draw into a picture.
// Made active, its pixels can be read into a Texture (Texture::ReadPixels).
class RenderTexture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depthBits_; }

    // The target ReadPixels reads from; none reads the screen.
    static RenderTexture* active() { return active_.get(); }
    static void SetActive(std::shared_ptr<RenderTexture> texture) { active_ = std::move(texture); }

    // Renderer-owned: the GL framebuffer and its attachments.
    uint32_t framebuffer = 0;
    uint32_t colorTexture = 0;
    uint32_t depthBuffer = 0;
    // Where a backend that draws nothing keeps what the target was last cleared to.
    Color clearedTo = Color::Clear();
    static void (*releaseHook)(RenderTexture& texture);

private:
    int width_;
    int height_;
    int depthBits_;
    static std::shared_ptr<RenderTexture> active_;
};

}  // namespace pg
