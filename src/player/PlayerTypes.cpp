#include "player/PlayerTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterPlayerTypes() {}

}  // namespace pg
