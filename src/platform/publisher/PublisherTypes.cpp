#include "platform/publisher/PublisherTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterPublisherTypes() {
    // No component types here: the publisher's services are installed by PublisherSetup.
}

}  // namespace pg
