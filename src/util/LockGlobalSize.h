#pragma once
#include "platform/core/Core.h"

namespace pg {

// Keeps its starting world size, uniformly by the x axis, however its parent is scaled.
class LockGlobalSize : public Component {
    PG_COMPONENT(LockGlobalSize)
public:
    static void Reflect(Reflector<LockGlobalSize>& r);

    void Awake() override;
    void Update() override;

    float size = 1.0f;
    Ref<Transform> parent;
};

}  // namespace pg
