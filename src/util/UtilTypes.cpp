/*
 * Adds the components that follow, lock, place or detach transforms to the reflection registry, so
 * that scene data can name them. A class added to the list also needs its header included above.
 */
#include "util/UtilTypes.h"

#include "platform/core/Reflector.h"
#include "util/FollowTransform.h"
#include "util/FreezeRelativeGlobalTransform.h"
#include "util/LockGlobalPosition.h"
#include "util/LockGlobalSize.h"
#include "util/LockRotation.h"
#include "util/SetTransformOnStart.h"
#include "util/UnparentChildrenOnStart.h"

namespace pg {

void RegisterUtilTypes() {
    RegisterType<LockGlobalPosition>();
    RegisterType<LockGlobalSize>();
    RegisterType<LockRotation>();
    RegisterType<FollowTransform>();
    RegisterType<FreezeRelativeGlobalTransform>();
    RegisterType<SetTransformOnStart>();
    RegisterType<UnparentChildrenOnStart>();
}

}  // namespace pg
