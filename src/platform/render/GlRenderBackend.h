#pragma once
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace pg {

// Forward renderer over OpenGL 3.3 core / GLES 3.0: a shadow map from the sun, the sky as a
// full-screen triangle, then lit meshes, then the UI. Needs a current GL context for its
// whole life (the window makes one).
class GlRenderBackend : public RenderBackend {
public:
    // False in ok when a shader does not build; the log says why.
    explicit GlRenderBackend(bool gles = false, bool* ok = nullptr);
    ~GlRenderBackend() override;

    const char* name() const override { return "gl"; }
    void BeginFrame(int screenWidth, int screenHeight) override;
    void DrawCamera(const CameraFrame& frame, RenderStats& stats) override;
    void DrawUi(const std::vector<const UiDrawList*>& lists, int screenWidth, int screenHeight,
                RenderStats& stats) override;
    void ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) override;
    void ClearTarget(RenderTexture& target) override;
    void PresentScene(RenderTexture& target, int screenWidth, int screenHeight,
                      RenderStats& stats) override;
    void EndFrame() override;

    static constexpr int kShadowMapSize = 1024;

private:
    struct Program;
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ebo = 0;
        int count = 0;
    };

    const GpuMesh& MeshFor(const Mesh& mesh);
    uint32_t TextureFor(const Texture* texture, RenderStats& stats);
    void BindTarget(RenderTexture* target, int width, int height);
    struct ShadowFit {
        Mat4 drawViewProj{1.0f};  // into the used corner's viewport
        Mat4 viewProj{1.0f};      // from the world to the whole map's coordinates
        int texels[2] = {kShadowMapSize, kShadowMapSize};  // the corner of the map in use
        Vec4 spread{0.0f};  // the penumbra's radius in map coordinates, the corner's far edge
    };
    ShadowFit FitShadow(const CameraFrame& frame) const;
    void DrawItems(const CameraFrame& frame, const Program& p, bool shadowPass,
                   const Mat4& viewProj, const Mat4& lightViewProj, RenderStats& stats);
    void DrawSky(const CameraFrame& frame, RenderStats& stats);
    void CheckErrors(const char* where);

    bool gles_;
    std::unique_ptr<Program> lit_, water_, unlit_, shadow_, sky_, ui_, blit_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    uint32_t whiteTexture_ = 0;
    uint32_t shadowFbo_ = 0, shadowMap_ = 0;
    uint32_t skyVao_ = 0, skyVbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
    std::unique_ptr<Texture> whiteCpu_;
    int screenWidth_ = 1, screenHeight_ = 1;
    Vec4 shadowSpread_{0.0f};
};

}  // namespace pg
