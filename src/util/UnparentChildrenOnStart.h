#pragma once
#include "platform/core/Core.h"

namespace pg {

// Makes every child a top-level object on the first frame, keeping its world placement.
class UnparentChildrenOnStart : public Component {
    PG_COMPONENT(UnparentChildrenOnStart)
public:
    static void Reflect(Reflector<UnparentChildrenOnStart>& r);

    void Start() override;
};

}  // namespace pg
