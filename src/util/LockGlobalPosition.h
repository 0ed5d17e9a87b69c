#pragma once
#include "platform/core/Core.h"

namespace pg {

// Holds chosen world axes of its position while its parent moves; free axes follow the
// parent's translation only. Runs after every other per-frame update.
class LockGlobalPosition : public Component {
    PG_COMPONENT(LockGlobalPosition)
public:
    static void Reflect(Reflector<LockGlobalPosition>& r);

    void Start() override;
    void LateUpdate() override;

    bool x = false;
    bool y = false;
    bool z = false;
    Vec3 relativeToParentGlobalPos{0.0f};
    Vec3 initial_GlobalPos{0.0f};
};

}  // namespace pg
