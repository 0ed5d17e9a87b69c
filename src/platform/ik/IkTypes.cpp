/*
 * Registers both solvers and both rotation limit components as reflected types in a single call.
 */
#include "platform/ik/IkTypes.h"

#include "platform/core/Reflector.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/LimbIK.h"
#include "platform/ik/RotationLimitAngle.h"
#include "platform/ik/RotationLimitHinge.h"

namespace pg {

void RegisterIkTypes() {
    RegisterType<LimbIK>();
    RegisterType<CCDIK>();
    RegisterType<RotationLimitAngle>();
    RegisterType<RotationLimitHinge>();
}

}  // namespace pg
