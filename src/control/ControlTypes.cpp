/*
 * Registers the control components in one call, which has to run before a scene file that names
 * them is loaded. A component added to this folder needs its own line here, or scene files cannot
 * find it by name.
 */
#include "control/ControlTypes.h"

#include "control/CameraController.h"
#include "control/CameraFollower.h"
#include "control/Carrier.h"
#include "control/InputController.h"
#include "control/PlayerMovement.h"
#include "control/SlidingPlayerMovement.h"
#include "control/TransformLerper.h"
#include "control/TranslatePosition.h"
#include "control/YRotationPlayerMovement.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterControlTypes() {
    RegisterType<InputController>();
    RegisterType<SlidingPlayerMovement>();
    RegisterType<YRotationPlayerMovement>();
    RegisterType<PlayerMovement>();
    RegisterType<TranslatePosition>();
    RegisterType<Carrier>();
    RegisterType<CameraController>();
    RegisterType<CameraFollower>();
    RegisterType<TransformLerper>();
}

}  // namespace pg
