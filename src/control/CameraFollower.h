#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

// Keeps its object at a fixed world offset from a target, or in pivot mode sits on the target
// and turns with it about the enabled axes.
class CameraFollower : public Component {
    PG_COMPONENT(CameraFollower)
public:
    static void Reflect(Reflector<CameraFollower>& r);

    void Start() override;
    void FixedUpdate() override;

    bool findTargetByTag = false;
    std::string targetTag;
    Ref<Transform> target;
    bool setCurrentFollowPositionOnStart = true;
    Vec3 followPosition{0.0f};
    float positionLerpSpeed = 1.0f;
    bool pivotMode = false;
    bool setCurrentFollowRotationOnStart = true;
    Quat followRotation{1, 0, 0, 0};
    float rotationLerpSpeed = 1.0f;
    bool enablePivotX = false;
    bool enablePivotY = true;
    bool enablePivotZ = false;
    Vec3 lerping_Rotation{0.0f};

private:
    void SetUpPivot();
    void FollowUpdate(float s);
    void PivotUpdate(float s);
};

}  // namespace pg
