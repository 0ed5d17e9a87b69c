#pragma once
#include "platform/core/Core.h"

namespace pg {

// Removes its object after `time` seconds of scaled time.
class SelfDestruct : public Component {
    PG_COMPONENT(SelfDestruct)
public:
    static void Reflect(Reflector<SelfDestruct>& r);

    float time = 0.0f;

    void Start() override;

private:
    Routine DestroyLater();
};

}  // namespace pg
