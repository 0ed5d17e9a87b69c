/*
 * Passes six progress component types to RegisterType in a single call; another component type
 * needs its own line here and its header included above.
 */
#include "progress/ProgressTypes.h"

#include "platform/core/Reflector.h"
#include "progress/ProgressBar.h"
#include "progress/ProgressManager.h"
#include "progress/RewardingTextManager.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeButton.h"
#include "progress/UpgradeManager.h"

namespace pg {

void RegisterProgressTypes() {
    RegisterType<ScoreManager>();
    RegisterType<ProgressManager>();
    RegisterType<ProgressBar>();
    RegisterType<UpgradeManager>();
    RegisterType<UpgradeButton>();
    RegisterType<RewardingTextManager>();
}

}  // namespace pg
