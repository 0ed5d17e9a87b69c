/*
 * Hands the engine a list of factories rather than finished services. Each call of a factory
 * returns a new service owned by its caller, and the order of the list matters.
 */
#include "platform/PlatformServices.h"

#include <memory>

#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/haptics/Haptics.h"
#include "platform/ik/IkService.h"
#include "platform/physics/PhysicsWorld.h"

namespace pg {

void RegisterPlatformServices() {
    Engine::SetBuiltInServices({
        [](Engine&) -> std::unique_ptr<EngineService> { return std::make_unique<PhysicsWorld>(); },
        [](Engine&) -> std::unique_ptr<EngineService> { return std::make_unique<IkService>(); },
        &AudioService::Make,
        &Haptics::Make,
    });
}

}  // namespace pg
