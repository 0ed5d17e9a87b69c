/*
 * Sells the upgrades and turns their levels into play values. The levels live in the settings and
 * are read afresh when needed, the coins live in ScoreManager, and the buttons display both.
 * BuyUpgrade checks and takes the coins, then Upgrade stores the new level and refreshes the
 * buttons. Prices have to be refreshed before affordability, which compares the coins with the
 * price each button holds.
 */
#include "progress/UpgradeManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "flow/SettingKeys.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeButton.h"

namespace pg {

void UpgradeManager::Reflect(Reflector<UpgradeManager>& r) {
    r.Field("speedButton", &UpgradeManager::speedButton);
    r.Field("strengthButton", &UpgradeManager::strengthButton);
    r.Field("kickButton", &UpgradeManager::kickButton);
    r.Field("balanceText", &UpgradeManager::balanceText);
    r.Method("BuyUpgrade", &UpgradeManager::BuyUpgrade);
    r.Method("Upgrade", &UpgradeManager::Upgrade);
}

int UpgradeManager::Price(int level, int initialPrice) {
    // Level 1 costs exactly the initial price. From an initial price of 10, level 0 gives about
    // 8.05 and level 2 about 12.4, which are cut to 8 and 12 below.
    const float factor = std::pow(1.07f, (static_cast<float>(level) - 1.0f) * 3.2f);
    // Past the largest balance the price saturates: never a wrapped, negative price.
    const double price = static_cast<double>(factor * static_cast<float>(initialPrice));
    // Written as a negated "less than" so that infinity and NaN from an overflowing power also end
    // up at INT_MAX.
    if (!(price < static_cast<double>(INT_MAX))) return INT_MAX;
    return price > 0.0 ? static_cast<int>(price) : 0;
}

// Level 3 gives 23 degrees; level 9 is clamped to 5 and gives 25.
float UpgradeManager::BalanceMarginDegrees(int strengthLevel) {
    return 20.0f + static_cast<float>(std::clamp(strengthLevel, 0, kEffectiveLevels));
}

namespace {
// Player-facing: every line the upgrade screen says about the next level.
constexpr const char* kNextSpeed = "Next: 0.1 s less wait";
constexpr const char* kNextStrength = "Next: +1 degree of tilt";
constexpr const char* kNextKick = "Next: kicks a block away";
constexpr const char* kFullyUpgraded = "Fully upgraded";
}  // namespace

std::string UpgradeManager::NextText(UpgradeName name, int level) {
    switch (name) {
        case UpgradeName::Speed:
            return level < kEffectiveLevels ? kNextSpeed : kFullyUpgraded;
        case UpgradeName::Strength:
            return level < kEffectiveLevels ? kNextStrength : kFullyUpgraded;
        case UpgradeName::Kick:
            // Asks KicksFor instead of repeating its rule, so the text follows if that changes. As
            // it stands, only level 0 still has something to gain.
            return KicksFor(level + 1) > KicksFor(level) ? kNextKick : kFullyUpgraded;
    }
    return kFullyUpgraded;
}

int UpgradeManager::KicksFor(int kickLevel) {
    return kickLevel > 0 ? 1 : 0;
}

float UpgradeManager::SettleWaitSeconds(int speedLevel) {
    // Level 3 waits 1.2 s; from level 5 on the wait stays at 1 s.
    return 1.5f - 0.1f * static_cast<float>(std::clamp(speedLevel, 0, kEffectiveLevels));
}

int UpgradeManager::StoredLevel(UpgradeName name) {
    return Engine::instance->settings().GetInt(KeyOf(name), 0, SettingKeys::kMaxUpgradeLevel);
}

std::string UpgradeManager::KeyOf(UpgradeName name) {
    switch (name) {
        case UpgradeName::Speed:
            return SettingKeys::kSpeed;
        case UpgradeName::Strength:
            return SettingKeys::kStrength;
        case UpgradeName::Kick:
            // Kick leaves the switch and shares the final return with numbers outside the enum.
            break;
    }
    return SettingKeys::kKick;
}

void UpgradeManager::Start() {
    // The loops below go through this list, so the three references must be set before Start runs.
    upgradeButtons = {speedButton, strengthButton, kickButton};
    for (const auto& ref : upgradeButtons) {
        if (UpgradeButton* b = ref.get()) b->SetLevel(StoredLevel(b->upgradeName));
    }
    paymentAlternative = PaymentAlternative::Null;
    UpdatePrices();
    UpdateAffordability();
}

// Prices come from the stored level, not the one the button shows, so a new level must be stored
// before this is called.
void UpgradeManager::UpdatePrices() {
    for (const auto& ref : upgradeButtons) {
        if (UpgradeButton* b = ref.get())
            b->UpdatePrice(Price(StoredLevel(b->upgradeName), b->initial_price));
    }
}

void UpgradeManager::UpdateAffordability() {
    if (Text* t = balanceText.get()) t->text = std::to_string(ScoreManager::Coins());
    const int coins = ScoreManager::Coins();
    for (const auto& ref : upgradeButtons) {
        if (UpgradeButton* b = ref.get())
            b->UpdateAffordability(coins >= b->price, paymentAlternative);
    }
}

void UpgradeManager::BuyUpgrade(UpgradeButton* button) {
    // Remembered even when the coins fall short, so that UpgradeForAlternative can still grant
    // this upgrade.
    pressedUpgradeButton = button;
    if (!button) return;
    const int coins = ScoreManager::Coins();
    // A negative price is refused because subtracting it would add coins; a price of 0 goes
    // through.
    if (button->price < 0 || coins < button->price) return;
    ScoreManager::SetCoins(coins - button->price);
    // The lower balance is stored before the level it paid for: quitting right after a
    // purchase must not keep both the upgrade and the coins.
    Engine::instance->settings().SetInt(SettingKeys::kCoins, ScoreManager::Coins());
    Upgrade();
}

// Checks no coins: payment is the caller's business. It raises whichever button was pressed last.
void UpgradeManager::Upgrade() {
    UpgradeButton* b = pressedUpgradeButton.get();
    if (!b) return;
    Log::Info("upgraded ****");
    // At the highest level the same value is stored again.
    const int v = std::min(StoredLevel(b->upgradeName) + 1, SettingKeys::kMaxUpgradeLevel);
    Engine::instance->settings().SetInt(KeyOf(b->upgradeName), v);
    b->SetLevel(v);
    UpdatePrices();
    UpdateAffordability();
}

Routine UpgradeManager::UpgradeForAlternative() {
    co_await WaitForSecondsRealtime{0.3f};
    // Cleared before Upgrade, which ends by handing this value to the buttons; otherwise they
    // would offer the alternative again.
    paymentAlternative = PaymentAlternative::Null;
    Upgrade();
}

}  // namespace pg
