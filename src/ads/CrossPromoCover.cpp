/*
 * Hides the cross-promotion tile while the component is enabled; hidTile_ lets a disable show it
 * again only after a matching hide.
 */
#include "ads/CrossPromoCover.h"

#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"

namespace pg {

void CrossPromoCover::Reflect(Reflector<CrossPromoCover>& r) {
    (void)r;
}

void CrossPromoCover::OnEnable() {
    Tessaly::HideCrossPromo();
    hidTile_ = true;
}

void CrossPromoCover::OnDisable() {
    if (!hidTile_) return;
    hidTile_ = false;
    Tessaly::ShowCrossPromo();
}

}  // namespace pg
