/*
 * Registers the fields and the two methods of Player with the reflector under their own names, so
 * they can be reached by name.
 */
#include "player/Player.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"
#include "player/Ragdoll.h"

namespace pg {

void Player::Reflect(Reflector<Player>& r) {
    r.Field("isDead", &Player::isDead);
    r.Field("rb", &Player::rb);
    r.Field("animator", &Player::animator);
    r.Field("ragdoll", &Player::ragdoll);
    r.Method("Die", &Player::Die);
    r.Method("LevelComplete", &Player::LevelComplete);
}

}  // namespace pg
