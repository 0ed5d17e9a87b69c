/*
 * Fits the camera's field of view once at start and later moves the camera to stored placements.
 * Both reflected lerp methods go through LerpToTarget, which silences the follower, enables the
 * lerper, settles on an index and passes on that placement. A missing lerper or an index out of
 * range is logged and starts no lerp.
 */
#include "control/CameraController.h"

#include <algorithm>

#include "control/CameraFollower.h"
#include "control/TransformLerper.h"
#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "util/MathExtras.h"

namespace pg {

void CameraController::Reflect(Reflector<CameraController>& r) {
    r.Field("mainCamera", &CameraController::mainCamera);
    r.Field("cameraFollower", &CameraController::cameraFollower);
    r.Field("transformLerper", &CameraController::transformLerper);
    r.Field("adjustFOV", &CameraController::adjustFOV);
    r.Field("aspectRatio1", &CameraController::aspectRatio1);
    r.Field("aspectRatio2", &CameraController::aspectRatio2);
    r.Field("fov1", &CameraController::fov1);
    r.Field("fov2", &CameraController::fov2);
    r.Field("minFOV", &CameraController::minFOV);
    r.Field("maxFOV", &CameraController::maxFOV);
    r.Method("LerpToTargetNamed", &CameraController::LerpToTargetNamed);
    r.Method("LerpToTargetIndex", &CameraController::LerpToTargetIndex);
}

void CameraController::Start() {
    Camera* cam = mainCamera.get();
    if (!adjustFOV || !cam) return;
    cam->fieldOfView = FittedFieldOfView(cam->aspect());
}

float CameraController::FittedFieldOfView(float aspect) const {
    // Two equal aspects give no slope to interpolate along, and the line would divide by zero.
    if (aspectRatio1 == aspectRatio2) {
        Log::Error("CameraController: aspectRatio1 and aspectRatio2 must differ, keeping fov1");
        return fov1;
    }
    // With the default points, an aspect of 0.5625 lies about 35 % of the way from 0.462 to 0.75,
    // so the result is roughly 100 - 0.35 * 20 = 93.
    float fov =
        MathExtras::GetYValueFromLine(aspect, Vec2(aspectRatio1, fov1), Vec2(aspectRatio2, fov2));
    // The lower bound is applied last, so minFOV wins if the two bounds are the wrong way round.
    return std::max(minFOV, std::min(fov, maxFOV));
}

void CameraController::LerpToTarget(int targetIndex, const std::string& targetName,
                                    const Vec3& addPosition) {
    // The follower writes the camera's transform in every physics step, so left on it would pull
    // against the lerp.
    if (CameraFollower* follower = cameraFollower.get()) follower->SetEnabled(false);
    TransformLerper* lerper = transformLerper.get();
    if (!lerper) {
        Log::Error("CameraController has no transformLerper to hand the camera to");
        return;
    }
    lerper->SetEnabled(true);
    // A name overrides the index passed in. The range check below covers the looked-up index as
    // well as a caller's own.
    if (!targetName.empty()) targetIndex = lerper->FindTargetIndex(targetName);
    if (targetIndex < 0 || targetIndex >= static_cast<int>(lerper->targets.size())) {
        Log::Error("CameraController: no placement " + std::to_string(targetIndex) + " among " +
                   std::to_string(lerper->targets.size()));
        return;
    }
    lerper->LerpToTarget(lerper->targets[static_cast<size_t>(targetIndex)], addPosition);
}

void CameraController::LerpToTargetNamed(const std::string& targetName) {
    // The 0 counts only when the name is empty; the first placement is then used.
    LerpToTarget(0, targetName, Vec3(0.0f));
}

void CameraController::LerpToTargetIndex(int targetIndex) {
    LerpToTarget(targetIndex, "", Vec3(0.0f));
}

}  // namespace pg
