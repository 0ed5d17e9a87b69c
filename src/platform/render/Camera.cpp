/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * Screen conversions go through viewport space, and both directions build on the same view matrix,
 * field of view and aspect, so they undo each other for points in front of the camera. Drawing
 * itself is handed to the render service.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"

namespace pg {

std::vector<Camera*> Camera::all_;

Camera::~Camera() {
    // Covers a camera destroyed without OnDisable having run; if it was already removed, this
    // changes nothing.
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

void Camera::Reflect(Reflector<Camera>& r) {
    // The range stops short of 0 and 180 degrees, where the tangent of half the angle is zero or
    // unbounded and no usable projection exists.
    r.Field("fieldOfView", &Camera::fieldOfView).Range(1.0f, 179.0f);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("depth", &Camera::depth);
}

void Camera::OnEnable() {
    // The search keeps a camera from being listed twice. One that is disabled and enabled again
    // moves to the end, which matters to main().
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
}

void Camera::OnDisable() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

// With several tagged cameras, the one listed first wins.
Camera* Camera::main() {
    for (Camera* c : all_) {
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

// Size of the surface drawn to, so aspect and screen points follow the target texture when there
// is one.
int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}
float Camera::aspect() const {
    return float(pixelWidth()) / float(pixelHeight());
}

// The world is left-handed (z forward); GL eye space looks down -z, hence the flip.
Mat4 Camera::worldToCameraMatrix() const {
    // Uses unit scale, so scaling the object does not distort the view. A point 5 units ahead of
    // an unrotated camera at the origin gets eye z -5 after the flip.
    Mat4 cameraToWorld = math::TRS(transform()->position(), transform()->rotation(), Vec3(1.0f));
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec4 eye = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * eye;
    // A point level with the camera has w near 0; the substitute avoids dividing by zero. Points
    // behind keep their negative w and come back with negative z, so callers should check z before
    // using x and y.
    float w = std::abs(clip.w) > math::kEpsilon ? clip.w : math::kEpsilon;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Takes z as depth along the view direction, not distance along the ray. With a 60 degree field of
// view, viewport y 1 at depth 10 gives eye y 10 * tan(30°), about 5.77. At depth 0 every point
// collapses onto the camera's position.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    float tanHalf = std::tan(0.5f * fieldOfView * math::kDeg2Rad);
    float d = viewport.z;
    Vec3 eye((viewport.x * 2.0f - 1.0f) * d * tanHalf * aspect(),
             (viewport.y * 2.0f - 1.0f) * d * tanHalf, -d);
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(eye, 1.0f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    return {screen.x / float(pixelWidth()), screen.y / float(pixelHeight()), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    return {viewport.x * float(pixelWidth()), viewport.y * float(pixelHeight()), viewport.z};
}

// The ray starts on the near plane, not at the camera, so distances along it are measured from
// there.
Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen.x, screen.y, nearClipPlane));
    Vec3 origin = transform()->position();
    Ray ray;
    ray.origin = nearPoint;
    Vec3 dir = nearPoint - origin;
    // With a near plane of 0 both points coincide and cannot be normalized, so the forward
    // direction is used.
    ray.direction = glm::length2(dir) > 0.0f ? glm::normalize(dir) : transform()->forward();
    return ray;
}

void Camera::Render() {
    if (!RenderService::instance) {
        Log::Warning("Camera.Render: no renderer is running; nothing drawn");
        return;
    }
    RenderService::instance->RenderCamera(*this);
}

}  // namespace pg
