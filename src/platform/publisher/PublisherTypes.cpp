#include "platform/publisher/PublisherTypes.h"

#include "platform/core/Reflector.h"
#include "platform/publisher/PublisherSetup.h"

namespace pg {

void RegisterPublisherTypes() {
    // No component types here; the publisher's option must be known before parsing.
    PublisherSetup::DeclareOptions();
}

}  // namespace pg
