#pragma once
#include "platform/core/Core.h"

namespace pg {

// A pick-up: adds a coin when a character touches it, leaves its effect behind and goes.
class Coin : public Component {
    PG_COMPONENT(Coin)
public:
    static void Reflect(Reflector<Coin>& r);

    static constexpr int coinValue = 1;

    void OnTriggerEnter(Collider* other) override;
    void Collect();
    bool collected() const { return collected_; }

private:
    // Removal waits for the end of the frame; every body part entering before then is ignored.
    bool collected_ = false;
};

}  // namespace pg
