#pragma once
#include <optional>

#include "platform/core/Core.h"

namespace pg {

// Keeps a button laid out against an edge (the gear in a corner, the tuning button) out of the
// screen's safe insets: from where it was laid out it moves in by the insets of the edges its
// anchors hold to (half of each for a centred anchor), so with no insets it stays put. A move
// made by other code is taken as where it is laid out.
class SafeAreaAnchor : public Component {
    PG_COMPONENT(SafeAreaAnchor)
public:
    static void Reflect(Reflector<SafeAreaAnchor>& r);

    // Placed as it comes up too, before its first draw.
    void OnEnable() override { Update(); }
    void Update() override;

private:
    std::optional<Vec2> rest_;
    Vec2 placed_{0.0f};
};

}  // namespace pg
