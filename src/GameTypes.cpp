/*
 * Gathers the registration functions of the separate areas behind one call, platform types first.
 * The call has to come before a scene is loaded, as the benchmark's main does, because scene files
 * refer to components by type name.
 */
#include "GameTypes.h"

#include "ads/AdsTypes.h"
#include "control/ControlTypes.h"
#include "feedback/FeedbackTypes.h"
#include "flow/FlowTypes.h"
#include "level/LevelTypes.h"
#include "platform/PlatformTypes.h"
#include "player/PlayerTypes.h"
#include "progress/ProgressTypes.h"
#include "testapp/TestAppTypes.h"
#include "ui/WidgetTypes.h"
#include "util/EffectsTypes.h"
#include "util/UtilTypes.h"

namespace pg {

void RegisterAllTypes() {
    RegisterPlatformTypes();
    RegisterFlowTypes();
    RegisterPlayerTypes();
    RegisterAdsTypes();
    RegisterFeedbackTypes();
    RegisterProgressTypes();
    RegisterLevelTypes();
    RegisterEffectsTypes();
    RegisterWidgetTypes();
    RegisterTestAppTypes();
    RegisterControlTypes();
    RegisterUtilTypes();
}

}  // namespace pg
