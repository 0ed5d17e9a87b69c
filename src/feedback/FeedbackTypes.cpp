#include "feedback/FeedbackTypes.h"

#include "platform/core/Reflector.h"

namespace pg {

void RegisterFeedbackTypes() {}

}  // namespace pg
