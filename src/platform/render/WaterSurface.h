#pragma once
#include "platform/core/Reflector.h"

namespace pg {

// Marks a mesh renderer drawn with the water shader and sets how its surface moves; the
// colours ("_WaterColor" deep, "_WaterShallowColor" at grazing angles) live in the material.
class WaterSurface : public Component {
    PG_COMPONENT(WaterSurface)
public:
    float waveHeight = 0.06f;
    float waveLength = 3.0f;
    float waveSpeed = 0.8f;
    static void Reflect(Reflector<WaterSurface>& r);
};

}  // namespace pg
