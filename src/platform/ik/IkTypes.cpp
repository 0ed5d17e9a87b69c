#include "platform/ik/IkTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterIkTypes() {}

}  // namespace pg
