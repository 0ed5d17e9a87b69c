#pragma once
#include "platform/core/Core.h"

namespace pg {

// Clears away whatever reaches it, whole trees at a time, but never a character.
class Destroyer : public Component {
    PG_COMPONENT(Destroyer)
public:
    static void Reflect(Reflector<Destroyer>& r);

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace pg
