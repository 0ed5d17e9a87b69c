#include "platform/PlatformTypes.h"

#include "platform/core/CoreTypes.h"

namespace pg {

void RegisterPlatformTypes() { RegisterCoreTypes(); }

}  // namespace pg
