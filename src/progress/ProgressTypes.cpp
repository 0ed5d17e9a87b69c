#include "progress/ProgressTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterProgressTypes() {}

}  // namespace pg
