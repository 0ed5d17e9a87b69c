#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderScale.h"

namespace pg {

class Camera;
class RenderTexture;

// The render stage: every enabled camera in depth order (those with a target texture draw
// into it), then the UI lists of every UiDrawSource by sorting order. The backend does the
// drawing; this side gathers what each camera sees. Below a render scale of 1 the cameras that
// draw to the screen draw into a smaller scene target instead, stretched over the screen
// before the UI, which stays at the screen's own resolution.
class RenderService : public EngineService {
public:
    static RenderService* instance;
    // False leaves the UI lists out of the frame: the scene alone, as an app icon shows it.
    static bool drawUi;
    // Asked each frame with everything it would draw; false skips the frame's GL work (an idle
    // screen shows what it showed).
    static std::function<bool(const std::vector<CameraFrame>& cameras,
                              const std::vector<const UiDrawList*>& ui)>
        drawGate;

    explicit RenderService(std::unique_ptr<RenderBackend> backend);
    ~RenderService() override;
    const char* serviceName() const override { return "render"; }

    void Render() override;
    // Draws one camera now (Camera::Render).
    void RenderCamera(Camera& camera);
    // What one camera would draw this moment, without drawing it.
    void BuildFrame(const Camera& camera, CameraFrame& frame) const;

    RenderBackend& backend() { return *backend_; }
    RenderScale& renderScale() { return scale_; }
    // The target the screen's cameras drew into last frame; none at scale 1.
    const RenderTexture* sceneTarget() const { return sceneTarget_.get(); }
    const RenderStats& lastFrame() const { return last_; }
    // Draw calls submitted since the service began, every pass counted.
    uint64_t totalDraws() const { return totalDraws_ + current_.total(); }
    // Frames the backend drew (a gated frame is not one), and whether the last was drawn.
    uint64_t framesDrawn() const { return framesDrawn_; }
    bool drewLast() const { return drewLast_; }

private:
    std::unique_ptr<RenderBackend> backend_;
    RenderStats current_;
    RenderStats last_;
    uint64_t totalDraws_ = 0;
    CameraFrame scratch_;
    std::vector<CameraFrame> frames_;
    uint64_t framesDrawn_ = 0;
    bool drewLast_ = false;
    RenderScale scale_;
    std::shared_ptr<RenderTexture> sceneTarget_;
    double lastRenderAt_ = -1.0;
    float drawnScale_ = -1.0f;
    std::vector<const UiDrawList*> uiScratch_;
};

}  // namespace pg
