#pragma once
#include <vector>

#include "platform/core/Core.h"
#include "progress/UpgradeManager.h"

namespace pg {

class Button;
class Image;
class ProgressBar;
class Text;

// One upgrade on the upgrade screen: its price, a pip per level bought, a line on what the
// next level does, and whether it can be bought (not once every pip is lit: further levels
// would do nothing).
class UpgradeButton : public Component {
    PG_COMPONENT(UpgradeButton)
public:
    static void Reflect(Reflector<UpgradeButton>& r);

    void UpdatePrice(int value);
    void UpdateAffordability(bool affordable, UpgradeManager::PaymentAlternative alternative);
    // Dims the labels and images under the button (not its own image) to two thirds.
    void SetInteractable(bool interactable);

    int Level() const { return _level; }
    // A new level moves the level bar along the curve and lights its pips; the same level
    // leaves them alone.
    void SetLevel(int value);
    bool Maxed() const { return !pips.empty() && _level >= static_cast<int>(pips.size()); }

    Ref<Button> button;
    Ref<ProgressBar> progressBar;
    std::vector<Ref<Image>> pips;
    Ref<Text> nextText;
    Color pipOn{0.98f, 0.62f, 0.11f, 1.0f};
    Color pipOff{0.27f, 0.30f, 0.37f, 1.0f};
    int price = 0;
    int initial_price = 10;
    std::vector<Ref<Text>> priceTexts;
    UpgradeManager::UpgradeName upgradeName = UpgradeManager::UpgradeName::Speed;
    int _level = 0;
    int max_Level = 60;
    UpgradeManager::PaymentAlternative paymentAlternative =
        UpgradeManager::PaymentAlternative::Null;
    Ref<GameObject> followPanel;
    Ref<GameObject> likePanel;
    Ref<GameObject> adPanel;

private:
    bool shown_ = false;
};

}  // namespace pg
