/*
 * Plays the named state on the referenced animator from Start, and does nothing when no animator
 * is set.
 */
#include "util/PlayAnimationOnStart.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"

namespace pg {

void PlayAnimationOnStart::Reflect(Reflector<PlayAnimationOnStart>& r) {
    r.Field("animator", &PlayAnimationOnStart::animator);
    r.Field("animationName", &PlayAnimationOnStart::animationName);
}

void PlayAnimationOnStart::Start() {
    if (Animator* a = animator.get()) a->Play(animationName);
}

}  // namespace pg
