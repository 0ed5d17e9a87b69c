#pragma once
#include "platform/render/RenderBackend.h"

namespace pg {

// For headless runs: nothing drawn. Each camera "clears" its target to its background colour
// and read-back gives that colour, so code that takes pictures runs the same way.
class NullRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void BeginFrame(int, int) override {}
    void DrawCamera(const CameraFrame& frame, RenderStats& stats) override;
    void DrawUi(const std::vector<const UiDrawList*>& lists, int screenWidth, int screenHeight,
                RenderStats& stats) override;
    void ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) override;
    void ClearTarget(RenderTexture& target) override;
    void PresentScene(RenderTexture& target, int, int, RenderStats& stats) override;

private:
    Color screen_ = Color::Black();
};

}  // namespace pg
