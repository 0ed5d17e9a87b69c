/*
 * Registers the sound and vibration components in one call, so scene files can name them.
 */
#include "feedback/FeedbackTypes.h"

#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterFeedbackTypes() {
    RegisterType<SoundManager>();
    RegisterType<VibrationManager>();
}

}  // namespace pg
