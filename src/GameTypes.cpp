#include "GameTypes.h"

#include "platform/PlatformTypes.h"

namespace pg {

void RegisterAllTypes() { RegisterPlatformTypes(); }

}  // namespace pg
