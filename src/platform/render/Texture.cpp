/*
 * Stores pixels as tightly packed bytes and converts them to and from float colours. Pixel writes
 * stay on the CPU side until Apply raises the revision. Screen reads and the release of backend
 * handles go through static hooks, so this code needs no graphics calls of its own.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace pg {

void (*Texture::releaseHook)(Texture& texture) = nullptr;
void (*Texture::readPixelsHook)(Texture& texture, const Vec4& rect, int destX, int destY) = nullptr;

void Texture::ReadPixels(const Vec4& rect, int destX, int destY) {
    if (readPixelsHook) readPixelsHook(*this, rect, destX, destY);
}

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipmaps_(mipmaps) {
    // Uses the clamped sizes, so there is at least one pixel, and starts all bytes at zero.
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture::~Texture() {
    // A texture that was never uploaded has no handle to give back.
    if (backendHandle && releaseHook) releaseHook(*this);
}

int Texture::bytesPerPixel() const {
    switch (format_) {
        case TextureFormat::RGBA32:
            return 4;
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::Alpha8:
            return 1;
    }
    return 4;
}

std::unique_ptr<Texture> Texture::Halved() const {
    auto half =
        std::make_unique<Texture>(std::max(width_ / 2, 1), std::max(height_ / 2, 1), format_);
    const int bpp = bytesPerPixel();
    // The clamp matters when a side is 1: in a 4x1 texture the second row, 1, falls back to row 0,
    // which then counts twice.
    auto at = [&](int x, int y, int c) {
        x = std::min(x, width_ - 1);
        y = std::min(y, height_ - 1);
        return int(pixels_[(static_cast<size_t>(y) * width_ + x) * bpp + c]);
    };
    for (int y = 0; y < half->height_; ++y)
        for (int x = 0; x < half->width_; ++x)
            for (int c = 0; c < bpp; ++c) {
                int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                          at(2 * x + 1, 2 * y + 1, c);
                // Adding 2 before dividing rounds to the nearest value: 10, 10, 11 and 11 sum to
                // 42, and 44 / 4 gives 11. Each channel is averaged on its own.
                half->pixels_[(static_cast<size_t>(y) * half->width_ + x) * bpp + c] =
                    static_cast<uint8_t>((sum + 2) / 4);
            }
    return half;
}

// Coordinates outside the texture read the nearest edge pixel, whereas SetPixel ignores them.
// Channels the format lacks read as 1, so Alpha8 comes back as white with the stored alpha.
Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    switch (format_) {
        case TextureFormat::RGBA32:
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        case TextureFormat::RGB24:
            return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
        case TextureFormat::Alpha8:
            return {1.0f, 1.0f, 1.0f, p[0] / 255.0f};
    }
    return {};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    // Clamps first so that bright values do not wrap round in a byte, then rounds: 0.5 becomes
    // 127.5 and is stored as 128.
    auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    switch (format_) {
        case TextureFormat::RGBA32:
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
            break;
        case TextureFormat::RGB24:
            p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b);
            break;
        case TextureFormat::Alpha8:
            // Only alpha is kept; the colour is dropped.
            p[0] = byte(c.a);
            break;
    }
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, c);
}

// The rectangle is stored as given, without being checked against the texture's size.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, const Vec4& rect,
                                       const Vec2& pivot) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    return s;
}

}  // namespace pg
