#pragma once
#include <unordered_map>

#include "platform/core/Core.h"

namespace pg {

class RectTransform;

// Keeps a full-screen menu's centred column (its children anchored at x 0.5, not stretched)
// above the publisher's bottom panels: the consent banner used to cover "Upgrades". The menu moves
// up as a block; where the room left is shorter than the menu (a phone on its side) it also
// shrinks, so nothing sits under the banner. Once the banner goes the menu is back where it was
// laid out.
class MenuLift : public Component {
    PG_COMPONENT(MenuLift)
public:
    static void Reflect(Reflector<MenuLift>& r);

    void OnEnable() override { Update(); }
    void Update() override;

    float bottomGap = 60.0f;    // canvas units between the banner's top and the lowest item
    float topReserve = 220.0f;  // canvas units kept free at the top (the settings button)

private:
    struct Rest {
        Vec2 position{0.0f};
        Vec3 scale{1.0f};
    };
    std::unordered_map<const RectTransform*, Rest> rest_;
};

}  // namespace pg
