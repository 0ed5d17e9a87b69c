#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterPhysicsTypes() {}

}  // namespace pg
