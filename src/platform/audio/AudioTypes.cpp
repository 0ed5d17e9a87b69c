#include "platform/audio/AudioTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterAudioTypes() {}

}  // namespace pg
