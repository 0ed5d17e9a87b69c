#include "platform/render/NullRenderBackend.h"

#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace pg {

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

void NullRenderBackend::ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) {
    Color c = RenderTexture::active() ? RenderTexture::active()->clearedTo : screen_;
    for (int y = 0; y < int(rect.w); ++y)
        for (int x = 0; x < int(rect.z); ++x)
            dst.SetPixel(destX + x, destY + y, c);
}

}  // namespace pg
