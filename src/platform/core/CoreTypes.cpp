/*
 * Makes Transform known to the reflection system through RegisterType.
 */
#include "platform/core/CoreTypes.h"

#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"

namespace pg {

void RegisterCoreTypes() {
    RegisterType<Transform>();
}

}  // namespace pg
