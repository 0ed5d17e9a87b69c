/*
 * Makes AudioSource known to the reflection system through RegisterType.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterAudioTypes() {
    RegisterType<AudioSource>();
}

}  // namespace pg
