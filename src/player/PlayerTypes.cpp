/*
 * Passes seven player component types to RegisterType in a single call. A new component type joins
 * them with its own line here and its header above, since the template call names the class.
 */
#include "player/PlayerTypes.h"

#include "platform/core/Reflector.h"
#include "player/AccuracyDetection.h"
#include "player/JointLocker.h"
#include "player/Player.h"
#include "player/PlayerController.h"
#include "player/PoseSaver.h"
#include "player/Ragdoll.h"
#include "player/RotateJointsUsingAngularVelocity.h"

namespace pg {

void RegisterPlayerTypes() {
    RegisterType<PlayerController>();
    RegisterType<Ragdoll>();
    RegisterType<JointLocker>();
    RegisterType<Player>();
    RegisterType<AccuracyDetection>();
    RegisterType<RotateJointsUsingAngularVelocity>();
    RegisterType<PoseSaver>();
}

}  // namespace pg
