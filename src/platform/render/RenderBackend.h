#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace pg {

class Material;
class Mesh;
class RenderTexture;
class Texture;
class UiDrawList;

// One mesh with one material, drawn once per instance (skinned characters draw all their
// capsules as instances of one draw).
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 1;
    bool castShadows = true;
    bool receiveShadows = true;
    Vec4 wave{0.0f};  // water: height, length, speed, 0
    Vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;
};

struct DrawInstance {
    Mat4 model{1.0f};
    Vec4 capsule{0.0f};  // 1 when stretched, half length, radius, 0
};

struct LightSetup {
    bool present = false;
    Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color color = Color::White();
    float intensity = 1.0f;
    bool shadows = false;
    bool softShadows = true;
    float shadowStrength = 0.75f;
};

// Everything a backend needs to draw one camera.
struct CameraFrame {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0.0f};
    int width = 1;
    int height = 1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background = Color::Black();
    const Material* sky = nullptr;
    RenderTexture* target = nullptr;
    LightSetup light;
    Color ambientSky, ambientGround;
    bool fog = false;
    Color fogColor;
    float fogDensity = 0.0f;
    float time = 0.0f;
    std::vector<DrawItem> items;
    std::vector<DrawInstance> instances;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;    // colour passes, sky included
    int shadowDraws = 0;  // shadow map passes
    int uiDraws = 0;
    int textureUploads = 0;
    int total() const { return drawCalls + shadowDraws + uiDraws; }
};

// Draws frames. The GL backend talks to the driver; the null backend draws nothing but counts
// what it was given, and reads back the colour a target was cleared to.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void BeginFrame(int screenWidth, int screenHeight) = 0;
    virtual void DrawCamera(const CameraFrame& frame, RenderStats& stats) = 0;
    // Screen-space lists, already in drawing order.
    virtual void DrawUi(const std::vector<const UiDrawList*>& lists, int screenWidth,
                        int screenHeight, RenderStats& stats) = 0;
    virtual void ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) = 0;
    // The scene target before the cameras draw into it, and stretched over the screen after.
    virtual void ClearTarget(RenderTexture& target) = 0;
    virtual void PresentScene(RenderTexture& target, int screenWidth, int screenHeight,
                              RenderStats& stats) = 0;
    virtual void EndFrame() {}
};

}  // namespace pg
