#pragma once
#include <memory>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"

namespace pg {

class RenderTexture;
template <class T>
class Reflector;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
PG_ENUM_NAMES_NS(CameraClearFlags, CameraClearFlags::Skybox, CameraClearFlags::SolidColor,
                 CameraClearFlags::Depth, CameraClearFlags::Nothing)

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective view along the object's forward (+z), drawn each frame in depth order onto
// the screen or its target texture. Screen points are pixels from the bottom-left corner with
// z the distance in front of the camera; viewport points run 0..1.
class Camera : public Component {
    PG_COMPONENT(Camera)
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    LayerMask cullingMask;
    float depth = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture;

    // The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras on active objects, in the order they came to be.
    static const std::vector<Camera*>& allCameras() { return all_; }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;  // to GL eye space (looking down -z)
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    // Draws this camera once now, into its target texture when it has one.
    void Render();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<Camera>& r);

private:
    static std::vector<Camera*> all_;
};

}  // namespace pg
