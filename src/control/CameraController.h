#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Camera;
class CameraFollower;
class TransformLerper;

// Places the level camera: fits its field of view to the screen's aspect at the start and
// hands it over from the follower to the lerper on request.
class CameraController : public Component {
    PG_COMPONENT(CameraController)
public:
    static void Reflect(Reflector<CameraController>& r);

    void Start() override;

    // The field of view on the line through the two reference points at this aspect, clamped.
    float FittedFieldOfView(float aspect) const;

    // An empty name leaves targetIndex in force.
    void LerpToTarget(int targetIndex, const std::string& targetName, const Vec3& addPosition);
    // The scene-data forms: a placement by name, or by index.
    void LerpToTargetNamed(const std::string& targetName);
    void LerpToTargetIndex(int targetIndex);

    Ref<Camera> mainCamera;
    Ref<CameraFollower> cameraFollower;
    Ref<TransformLerper> transformLerper;
    bool adjustFOV = false;
    float aspectRatio1 = 375.0f / 812.0f;
    float aspectRatio2 = 0.75f;
    float fov1 = 100.0f;
    float fov2 = 80.0f;
    float minFOV = 60.0f;
    float maxFOV = 150.0f;
};

}  // namespace pg
