#include "platform/render/RenderTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterRenderTypes() {}

}  // namespace pg
