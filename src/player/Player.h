#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;
class Ragdoll;
class Rigidbody;

// A small record of a character's parts; nothing in the game reads it.
class Player : public Component {
    PG_COMPONENT(Player)
public:
    static void Reflect(Reflector<Player>& r);

    void Die() { isDead = true; }
    void LevelComplete() {}

    bool isDead = false;
    Ref<Rigidbody> rb;
    Ref<Animator> animator;
    Ref<pg::Ragdoll> ragdoll;
};

}  // namespace pg
