#pragma once
#include <vector>

#include "platform/core/Core.h"
#include "progress/UpgradeManager.h"

namespace pg {

class Button;
class ProgressBar;
class Text;

// One upgrade on the upgrade screen: its price, its level bar and whether it can be bought.
class UpgradeButton : public Component {
    PG_COMPONENT(UpgradeButton)
public:
    static void Reflect(Reflector<UpgradeButton>& r);

    void UpdatePrice(int value);
    void UpdateAffordability(bool affordable, UpgradeManager::PaymentAlternative alternative);
    // Dims the labels and images under the button (not its own image) to two thirds.
    void SetInteractable(bool interactable);

    int Level() const { return _level; }
    // A new level moves the level bar along the curve; the same level leaves it alone.
    void SetLevel(int value);

    Ref<Button> button;
    Ref<ProgressBar> progressBar;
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
};

}  // namespace pg
