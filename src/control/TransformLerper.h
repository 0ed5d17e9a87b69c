#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace pg {

// Eases its object toward one of a list of named placements.
class TransformLerper : public Component {
    PG_COMPONENT(TransformLerper)
public:
    struct Target {
        static constexpr const char* kTypeName = "Target";
        static void Reflect(Reflector<Target>& r);
        std::string name = "Target Name";
        Vec3 position{0.0f};
        Vec3 eulerRotation{0.0f};
        Quat rotation{1, 0, 0, 0};
        float positionLerpSpeed = 1.0f;
        float rotationLerpSpeed = 1.0f;
    };

    static void Reflect(Reflector<TransformLerper>& r);

    void Start() override;
    void FixedUpdate() override;

    // The shift is written into the placement itself: each further call moves it again.
    void LerpToTarget(Target& newTarget, const Vec3& addPosition);
    // The first exact match; 0, after a log line, when none bears the name.
    int FindTargetIndex(const std::string& targetName) const;

    std::vector<Target> targets;
    // Points into targets, so changes made through it change the placement.
    Target* currentTarget = nullptr;

private:
    // A placement handed in from outside targets, kept alive while it is approached.
    std::unique_ptr<Target> adopted_;
};

}  // namespace pg
