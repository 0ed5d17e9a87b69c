#include "flow/FlowTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterFlowTypes() {}

}  // namespace pg
