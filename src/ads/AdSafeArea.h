#pragma once
#include "platform/core/Core.h"

namespace pg {

// Keeps a stretched rectangle clear of the advert banner (its height as the facade's banner
// callback reported it to AdManager, standing on the screen's bottom safe inset) and, while it
// is up, of the consent banner: the rectangle's bottom edge sits above whichever reaches
// higher. Its other edges keep out of the screen's safe insets (a notch, rounded corners).
// Offers and buttons placed inside it are never covered.
class AdSafeArea : public Component {
    PG_COMPONENT(AdSafeArea)
public:
    static void Reflect(Reflector<AdSafeArea>& r);

    // Placed as it comes up too: a panel shown mid-frame is drawn before its next Update.
    void OnEnable() override { Update(); }
    void Update() override;
    // Screen pixels from the bottom edge that the publisher's panels or the bottom safe inset
    // cover now.
    static float CoveredBottom();
};

}  // namespace pg
