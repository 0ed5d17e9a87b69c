/*
 * Adds the visual effect components to the reflection registry; a class added to the list also
 * needs its header included above.
 */
#include "util/EffectsTypes.h"

#include "platform/core/Reflector.h"
#include "util/ColorLerp.h"
#include "util/ContinuousRotate.h"
#include "util/PlayAnimationOnStart.h"
#include "util/ScrollMaterial.h"
#include "util/SelfDestruct.h"
#include "util/SetMaterialTiling.h"

namespace pg {

void RegisterEffectsTypes() {
    RegisterType<ColorLerp>();
    RegisterType<ContinuousRotate>();
    RegisterType<ScrollMaterial>();
    RegisterType<SetMaterialTiling>();
    RegisterType<SelfDestruct>();
    RegisterType<PlayAnimationOnStart>();
}

}  // namespace pg
