#include "platform/ui/UiTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterUiTypes() {}

}  // namespace pg
