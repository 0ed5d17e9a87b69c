#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

enum class TextureFormat { RGBA32, RGB24, Alpha8 };

// Pixels on the CPU side plus, once uploaded by the renderer, a backend handle. Rows run
// bottom to top, as GL reads them. Apply marks the pixels for upload at the next draw.
class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipmaps = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipmaps() const { return mipmaps_; }
    int bytesPerPixel() const;
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    void Fill(const Color& c);
    void Apply() { ++revision_; }
    // The next mipmap level: half the size (at least 1), each texel the rounded mean of the
    // 2x2 it covers; an odd last row or column repeats.
    std::unique_ptr<Texture> Halved() const;
    // Copies the rectangle (x, y, width, height) of the active render texture (or the screen)
    // into this texture with its lower-left corner at (destX, destY); Apply uploads it.
    void ReadPixels(const Vec4& rect, int destX, int destY);
    uint64_t revision() const { return revision_; }

    // Linear filtering by default; pixel art and glyph atlases may want nearest.
    bool filterLinear = true;
    bool wrapRepeat = false;
    std::string name;

    // Renderer-owned: the uploaded object and the revision it holds.
    uint32_t backendHandle = 0;
    uint64_t uploadedRevision = 0;
    // Called when the texture dies so the renderer can free its handle.
    static void (*releaseHook)(Texture& texture);
    // Installed by the renderer; without one ReadPixels leaves the pixels as they are.
    static void (*readPixelsHook)(Texture& texture, const Vec4& rect, int destX, int destY);

private:
    int width_;
    int height_;
    TextureFormat format_;
    bool mipmaps_;
    std::vector<uint8_t> pixels_;
    uint64_t revision_ = 1;
};

// A rectangle of a texture (in pixels) with a pivot (0..1 of the rectangle), for UI images.
// The sprite shares the texture: whoever holds the last sprite owns it.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Vec4 rect{0.0f};  // x, y, width, height in pixels
    Vec2 pivot{0.5f, 0.5f};

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, const Vec4& rect,
                                          const Vec2& pivot = {0.5f, 0.5f});
};

}  // namespace pg
