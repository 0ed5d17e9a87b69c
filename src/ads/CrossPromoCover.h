#pragma once
#include "platform/core/Core.h"

namespace pg {

// On a full-screen menu (settings, upgrades): the publisher's cross-promotion tile is drawn
// above every canvas, so the menu takes it away while it is up and brings it back after.
class CrossPromoCover : public Component {
    PG_COMPONENT(CrossPromoCover)
public:
    static void Reflect(Reflector<CrossPromoCover>& r);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool hidTile_ = false;
};

}  // namespace pg
