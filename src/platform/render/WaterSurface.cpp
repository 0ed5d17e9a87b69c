/*
 * Registers the three wave settings of the water component with the reflector under their field
 * names.
 */
#include "platform/render/WaterSurface.h"

#include "platform/core/Reflector.h"

namespace pg {

void WaterSurface::Reflect(Reflector<WaterSurface>& r) {
    r.Field("waveHeight", &WaterSurface::waveHeight);
    r.Field("waveLength", &WaterSurface::waveLength);
    r.Field("waveSpeed", &WaterSurface::waveSpeed);
}

}  // namespace pg
