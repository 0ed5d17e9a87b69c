#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Text;
class UpgradeButton;

// Prices the three upgrades, takes the coins and keeps the buttons up to date.
class UpgradeManager : public Component {
    PG_COMPONENT(UpgradeManager)
public:
    // The name of a value is the stored key of that upgrade's level.
    enum class UpgradeName { Speed = 0, Strength = 1, Kick = 2 };
    PG_ENUM_NAMES(UpgradeName, UpgradeName::Speed, UpgradeName::Strength, UpgradeName::Kick)
    enum class PaymentAlternative { Ad = 0, Follow = 1, Like = 2, Null = 3 };
    PG_ENUM_NAMES(PaymentAlternative, PaymentAlternative::Ad, PaymentAlternative::Follow,
                  PaymentAlternative::Like, PaymentAlternative::Null)

    static void Reflect(Reflector<UpgradeManager>& r);

    // The price of the next level after `level` bought ones, in single precision as the
    // balance tables were made.
    static int Price(int level, int initialPrice);
    static std::string KeyOf(UpgradeName name);
    // The stored level of an upgrade, in 0..SettingKeys::kMaxUpgradeLevel.
    static int StoredLevel(UpgradeName name);

    // What the upgrades do in play. Each step is small and the total is capped, so no level
    // becomes unwinnable or trivial: Strength widens the hip tilt a balance survives (20
    // degrees, +1 a level up to +5), Speed shortens the wait before a balance is judged (1.5
    // s, -0.1 a level down to 1 s). Kick, from its first level, knocks away the first
    // obstacle a character strikes on a course: one an attempt, so a course still has to be
    // steered.
    static constexpr int kEffectiveLevels = 5;
    static int KicksFor(int kickLevel);
    // Up and out over the side of the track (x away from the board).
    static constexpr Vec3 kKickVelocity{6.0f, 6.0f, 0.0f};
    static float BalanceMarginDegrees(int strengthLevel);
    static float SettleWaitSeconds(int speedLevel);
    // What buying one more level after `level` bought ones does, for the upgrade screen.
    static std::string NextText(UpgradeName name, int level);

    void Start() override;

    void BuyUpgrade(UpgradeButton* button);
    void Upgrade();
    void UpdatePrices();
    void UpdateAffordability();
    // Grants the pressed upgrade without coins, for an alternative that has been paid.
    Routine UpgradeForAlternative();

    Ref<UpgradeButton> speedButton;
    Ref<UpgradeButton> strengthButton;
    Ref<UpgradeButton> kickButton;
    std::vector<Ref<UpgradeButton>> upgradeButtons;
    PaymentAlternative paymentAlternative = PaymentAlternative::Null;
    Ref<UpgradeButton> pressedUpgradeButton;
    // Shows the balance whenever the buttons are brought up to date.
    Ref<Text> balanceText;
};

}  // namespace pg
