#pragma once
#include "platform/core/Core.h"

namespace pg {

// A piece that belongs to one level number only.
class DestroyDependingOnLevel : public Component {
    PG_COMPONENT(DestroyDependingOnLevel)
public:
    static void Reflect(Reflector<DestroyDependingOnLevel>& r);

    int destroyIfNotLevel = 1;

    void Start() override;
};

}  // namespace pg
