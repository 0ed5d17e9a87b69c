/*
 * Registers the flow components with the engine, one RegisterType call per class. A new component
 * of this group needs its header and a call here. Plain value types such as
 * ABTestManager::TestVariation are not listed; they only describe their fields through their own
 * Reflect.
 */
#include "flow/FlowTypes.h"

#include "flow/ABTestManager.h"
#include "flow/FirstDragHint.h"
#include "flow/GameController.h"
#include "flow/GameControllerRelay.h"
#include "flow/GameOverCanvas.h"
#include "flow/InitializationManager.h"
#include "flow/LevelEndPanel.h"
#include "flow/LevelInfo.h"
#include "flow/MechanicHint.h"
#include "flow/PlayManager.h"
#include "flow/PosePanel.h"
#include "flow/SDKManager.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterFlowTypes() {
    RegisterType<InitializationManager>();
    RegisterType<ABTestManager>();
    RegisterType<SDKManager>();
    RegisterType<PlayManager>();
    RegisterType<GameController>();
    RegisterType<GameControllerRelay>();
    RegisterType<GameOverCanvas>();
    RegisterType<LevelEndPanel>();
    RegisterType<FirstDragHint>();
    RegisterType<MechanicHint>();
    RegisterType<LevelInfo>();
    RegisterType<LevelInfoText>();
    RegisterType<PosePanel>();
}

}  // namespace pg
