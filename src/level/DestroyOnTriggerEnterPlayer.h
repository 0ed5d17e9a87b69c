#pragma once
#include "platform/core/Core.h"

namespace pg {

// Removes its own object once a character touches it.
class DestroyOnTriggerEnterPlayer : public Component {
    PG_COMPONENT(DestroyOnTriggerEnterPlayer)
public:
    static void Reflect(Reflector<DestroyOnTriggerEnterPlayer>& r);

    void OnTriggerEnter(Collider* other) override;
};

}  // namespace pg
