/*
 * Makes the two animation components known by type, so that scenes can hold them.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Reflector.h"

namespace pg {

void RegisterAnimTypes() {
    RegisterType<Animator>();
    RegisterType<ClipPlayer>();
}

}  // namespace pg
