#include "GameTypes.h"

#include "ads/AdsTypes.h"
#include "control/ControlTypes.h"
#include "feedback/FeedbackTypes.h"
#include "flow/FlowTypes.h"
#include "platform/PlatformTypes.h"
#include "player/PlayerTypes.h"
#include "progress/ProgressTypes.h"
#include "util/UtilTypes.h"

namespace pg {

void RegisterAllTypes() {
    RegisterPlatformTypes();
    RegisterFlowTypes();
    RegisterPlayerTypes();
    RegisterAdsTypes();
    RegisterFeedbackTypes();
    RegisterProgressTypes();
    RegisterControlTypes();
    RegisterUtilTypes();
}

}  // namespace pg
