/*
 * Hands the level component classes to RegisterType one after another; a class added to this
 * folder needs its header included here and a line of its own in the function.
 */
#include "level/LevelTypes.h"

#include "level/Coin.h"
#include "level/DestroyDependingOnLevel.h"
#include "level/DestroyOnTriggerEnterPlayer.h"
#include "level/Destroyer.h"
#include "level/LevelGenerator.h"
#include "level/LevelManager.h"
#include "level/Obstacle.h"
#include "level/TutorialTrigger.h"
#include "level/Water.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterLevelTypes() {
    RegisterType<Obstacle>();
    RegisterType<Coin>();
    RegisterType<Water>();
    RegisterType<Destroyer>();
    RegisterType<DestroyOnTriggerEnterPlayer>();
    RegisterType<DestroyDependingOnLevel>();
    RegisterType<LevelGenerator>();
    RegisterType<LevelManager>();
    RegisterType<TutorialTrigger>();
}

}  // namespace pg
