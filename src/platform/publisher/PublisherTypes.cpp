#include "platform/publisher/PublisherTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterPublisherTypes() {}

}  // namespace pg
