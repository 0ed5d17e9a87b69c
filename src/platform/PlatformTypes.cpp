/*
 * Gathers the registration calls of the engine's modules in one place, so a new module's types
 * become known by adding its call here. The last call hands over service factories rather than
 * component types.
 */
#include "platform/PlatformTypes.h"

#include "platform/PlatformServices.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/CoreTypes.h"
#include "platform/haptics/HapticsTypes.h"
#include "platform/ik/IkTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/publisher/PublisherTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace pg {

void RegisterPlatformTypes() {
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    RegisterIkTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterHapticsTypes();
    RegisterPublisherTypes();
    RegisterPlatformServices();
}

}  // namespace pg
