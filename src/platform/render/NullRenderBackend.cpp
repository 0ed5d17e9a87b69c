/*
 * Stands in for a renderer by remembering one clear colour per target and counting the draws it is
 * handed. DrawCamera and ClearTarget set that colour, PresentScene carries it from the scene
 * target to the screen, and ReadPixels fills a texture with it.
 */
#include "platform/render/NullRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace pg {

// Other clear flags leave the stored colour as it was. Three items, two of them casting, with a
// sky and shadows on add 4 draw calls and 2 shadow draws.
void NullRenderBackend::DrawCamera(const CameraFrame& frame, RenderStats& stats) {
    if (frame.clearFlags == CameraClearFlags::SolidColor ||
        frame.clearFlags == CameraClearFlags::Skybox) {
        (frame.target ? frame.target->clearedTo : screen_) = frame.background;
    }
    if (frame.clearFlags == CameraClearFlags::Skybox && frame.sky) ++stats.drawCalls;
    for (const auto& item : frame.items) {
        ++stats.drawCalls;
        if (frame.light.shadows && item.castShadows) ++stats.shadowDraws;
    }
}

void NullRenderBackend::DrawUi(const std::vector<const UiDrawList*>& lists, int, int,
                               RenderStats& stats) {
    for (const UiDrawList* list : lists)
        for (const auto& cmd : list->commands)
            if (cmd.indexCount > 0) ++stats.uiDraws;
}

void NullRenderBackend::ClearTarget(RenderTexture& target) {
    target.clearedTo = Color::Black();
}

void NullRenderBackend::PresentScene(RenderTexture& target, int, int, RenderStats& stats) {
    screen_ = target.clearedTo;
    ++stats.drawCalls;
}

// The rect's x and y do not matter, since the source is one flat colour.
void NullRenderBackend::ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) {
    Color c = RenderTexture::active() ? RenderTexture::active()->clearedTo : screen_;
    // The clipped destination; one pixel is encoded by the texture itself, then copied.
    int x0 = std::max(destX, 0), y0 = std::max(destY, 0);
    // With destX = -2 and a width of 5, x0 is 0 and x1 is 3: three columns remain.
    int x1 = std::min(destX + static_cast<int>(rect.z), dst.width());
    int y1 = std::min(destY + static_cast<int>(rect.w), dst.height());
    if (x0 >= x1 || y0 >= y1) return;
    dst.SetPixel(x0, y0, c);
    const size_t bpp = static_cast<size_t>(dst.bytesPerPixel());
    const size_t stride = static_cast<size_t>(dst.width()) * bpp;
    uint8_t* base = dst.pixels().data();
    uint8_t* first = base + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * bpp;
    // Copies the encoded pixel along its row, then that row downwards.
    for (int x = x0 + 1; x < x1; ++x)
        std::memcpy(first + static_cast<size_t>(x - x0) * bpp, first, bpp);
    const size_t row = static_cast<size_t>(x1 - x0) * bpp;
    for (int y = y0 + 1; y < y1; ++y)
        std::memcpy(first + static_cast<size_t>(y - y0) * stride, first, row);
}

}  // namespace pg
