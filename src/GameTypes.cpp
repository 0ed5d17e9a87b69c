#include "GameTypes.h"

#include "ads/AdsTypes.h"
#include "feedback/FeedbackTypes.h"
#include "flow/FlowTypes.h"
#include "platform/PlatformTypes.h"
#include "player/PlayerTypes.h"
#include "progress/ProgressTypes.h"
#include "testapp/TestAppTypes.h"
#include "ui/WidgetTypes.h"

namespace pg {

void RegisterAllTypes() {
    RegisterPlatformTypes();
    RegisterFlowTypes();
    RegisterPlayerTypes();
    RegisterAdsTypes();
    RegisterFeedbackTypes();
    RegisterProgressTypes();
    RegisterWidgetTypes();
    RegisterTestAppTypes();
}

}  // namespace pg
