/*
 * Defines a registration function whose body is empty, so calling it has no effect.
 */
#include "platform/haptics/HapticsTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterHapticsTypes() {}

}  // namespace pg
