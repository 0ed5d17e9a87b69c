#include "platform/anim/AnimTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterAnimTypes() {}

}  // namespace pg
