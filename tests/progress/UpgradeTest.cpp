/*
 * Checks the upgrade shop from price rule to screen: what a level costs and does, how a purchase
 * turns coins into a stored level, and how the buttons show it. Stored settings are the input: a
 * test writes any levels first, then calls Open, which stores the coins, loads the screen and runs
 * one frame so the buttons take up their prices and pips. Purchases go through a button press or
 * BuyUpgrade, and the results are read back from settings, balance, labels and log.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ProgressFixture.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ProgressBar.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeButton.h"
#include "progress/UpgradeManager.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// Adds each comparison as 0 or 1. Only red and green are compared, so a pip that differs from
// pipOn in blue or alpha alone still counts as lit.
int LitPips(const UpgradeButton* b) {
    int n = 0;
    for (const auto& pip : b->pips)
        n += pip->color.r == b->pipOn.r && pip->color.g == b->pipOn.g;
    return n;
}

using Name = UpgradeManager::UpgradeName;

TEST(UpgradePriceTest, SinglePrecisionRuleGivesTheBalanceTables) {
    const int tens[] = {8, 10, 12, 15, 19, 23, 29, 36, 45, 56, 70};
    for (int level = 0; level <= 10; ++level)
        EXPECT_EQ(UpgradeManager::Price(level, 10), tens[level]) << level;
    // The larger base shows the digits the small one drops: level 5 costs 237 at base 100 and 23
    // at base 10, which fits cutting the fraction off, not rounding it.
    const int hundreds[] = {80, 100, 124, 154, 191, 237};
    for (int level = 0; level <= 5; ++level)
        EXPECT_EQ(UpgradeManager::Price(level, 100), hundreds[level]) << level;
    EXPECT_EQ(UpgradeManager::KeyOf(Name::Strength), "Strength");
}

// The upgrade screen as the game ships it, with a score keeper for the balance.
class UpgradeTest : public test::ProgressTest {
protected:
    // A curve that moves every bar off its authored value, so a set bar can be told apart.
    void SetUp() override {
        ProgressTest::SetUp();
        // ProgressCurve is static and outlives the fixture; unless TearDown puts it back, the test
        // curve would leak into later tests.
        savedCurve = PlayManager::ProgressCurve;
        PlayManager::ProgressCurve = AnimationCurve::Linear(0.0f, 0.1f, 1.0f, 0.9f);
    }
    void TearDown() override {
        PlayManager::ProgressCurve = savedCurve;
        ProgressTest::TearDown();
    }
    AnimationCurve savedCurve;
    // Coins go into the store before the scene loads, because the balance and the buttons start
    // from stored numbers. Levels must be stored before this call too.
    void Open(int coins) {
        settings().SetInt("Coins", coins);
        LoadScene(R"({"objects": [
          {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}]},
          {"id": 2, "name": "Score", "components": [{"type": "ScoreManager"}]},
          {"id": 3, "parent": 1, "template": "templates/progress/UpgradeScreen.json",
           "overrides": {"root": {"active": true}}}]})");
        manager = FindObjectOfType<UpgradeManager>();
        ASSERT_TRUE(manager);
        RunFrames(1);
        // The tests index this list: 0 is speed, 1 strength, 2 kick. The pointers do not own the
        // buttons and are renewed by each Open.
        buttons = {manager->speedButton.get(), manager->strengthButton.get(),
                   manager->kickButton.get()};
    }
    static std::string PriceShown(UpgradeButton* b) { return b->priceTexts.at(0)->text; }
    static bool Dimmed(UpgradeButton* b) {
        const float a = b->GetComponentInChildren<Text>()->color.a;
        return !b->button->interactable && std::abs(a - 2.0f / 3.0f) < 1e-6f;
    }

    UpgradeManager* manager = nullptr;
    std::vector<UpgradeButton*> buttons;
};

// Level 0 costs 8, so 9 coins pay for one upgrade and leave 1. Speed then asks 10 and the others
// still 8, all above 1, hence three dimmed buttons.
TEST_F(UpgradeTest, NineCoinsBuySpeedThenEveryButtonIsDimmed) {
    Open(9);
    ASSERT_EQ(manager->upgradeButtons.size(), 3u);
    for (UpgradeButton* b : buttons) {
        EXPECT_EQ(b->price, 8);
        EXPECT_EQ(PriceShown(b), "8");
        EXPECT_TRUE(b->button->interactable);
        EXPECT_FALSE(Dimmed(b));
    }
    UpgradeButton* speed = buttons[0];
    speed->button->Press();  // the button's click, bound in the template
    EXPECT_EQ(ScoreManager::Coins(), 1);
    EXPECT_EQ(settings().GetInt("Speed"), 1);
    EXPECT_EQ(speed->Level(), 1);
    EXPECT_EQ(LitPips(speed), 1) << "one pip per level bought";
    EXPECT_EQ(PriceShown(speed), "10");
    EXPECT_EQ(PriceShown(buttons[1]), "8");
    EXPECT_EQ(LitPips(buttons[1]), 0) << "never bought: untouched";
    for (UpgradeButton* b : buttons)
        EXPECT_TRUE(Dimmed(b)) << b->name();
    EXPECT_TRUE(log->Contains("upgraded ****"));
}

TEST(UpgradeEffectTest, EachLevelHelpsALittleAndTheTotalIsCapped) {
    struct Case {
        int level;
        float margin, wait;
        int kicks;  // an attempt: never more than one, or a course would need no steering
    };
    // The values fit one degree more and 0.1 s less per level: level 5 gives 20 + 5 = 25 and 1.5 -
    // 0.5 = 1.0. Level 60 gives the same, and -3 counts as 0.
    for (Case c : {Case{-3, 20.0f, 1.5f, 0},
                   {0, 20.0f, 1.5f, 0},
                   {1, 21.0f, 1.4f, 1},
                   {5, 25.0f, 1.0f, 1},
                   {60, 25.0f, 1.0f, 1}}) {
        EXPECT_FLOAT_EQ(UpgradeManager::BalanceMarginDegrees(c.level), c.margin) << c.level;
        EXPECT_FLOAT_EQ(UpgradeManager::SettleWaitSeconds(c.level), c.wait) << c.level;
        EXPECT_EQ(UpgradeManager::KicksFor(c.level), c.kicks) << c.level;
    }
}

TEST_F(UpgradeTest, TheBalanceIsShownAndFollowsAPurchase) {
    Open(20);
    ASSERT_TRUE(manager->balanceText);
    EXPECT_EQ(manager->balanceText->text, "20");
    buttons[1]->button->Press();
    EXPECT_EQ(manager->balanceText->text, "12");
}

TEST_F(UpgradeTest, PurchaseStoresTheLowerBalanceAtOnce) {
    // Quitting right after buying must not keep both the upgrade and the coins.
    Open(30);
    manager->BuyUpgrade(buttons[2]);
    EXPECT_EQ(settings().GetInt("Kick"), 1);
    EXPECT_EQ(settings().GetInt("Coins"), 22);
    manager->BuyUpgrade(buttons[2]);  // 10 more
    EXPECT_EQ(settings().GetInt("Kick"), 2);
    EXPECT_EQ(settings().GetInt("Coins"), 12);
}

TEST_F(UpgradeTest, ExactPriceBuysAndTooFewCoinsChangeNothing) {
    // The balance equals the price, which pins the comparison as inclusive: 8 coins buy an upgrade
    // of 8.
    Open(8);
    manager->BuyUpgrade(buttons[1]);
    EXPECT_EQ(ScoreManager::Coins(), 0);
    EXPECT_EQ(settings().GetInt("Strength"), 1);
    EXPECT_EQ(settings().GetInt("Coins"), 0);

    manager->BuyUpgrade(buttons[0]);  // 0 < 8: silently nothing
    // The press is remembered even when the purchase is refused.
    EXPECT_EQ(manager->pressedUpgradeButton.get(), buttons[0]);
    EXPECT_EQ(settings().GetInt("Speed"), 0);
    EXPECT_EQ(ScoreManager::Coins(), 0);
    EXPECT_EQ(log->Count("upgraded ****"), 1);
}

TEST_F(UpgradeTest, StoredLevelsSetPricesAndPipsOnTheFirstFrame) {
    // Stored before Open, so the first frame already sees both. Kick at 3 costs 15, which 20 coins
    // would cover, so its dimming comes from the kick limit; speed at 60 is dimmed because its
    // price is beyond 20.
    settings().SetInt("Speed", 60);
    settings().SetInt("Kick", 3);
    Open(20);
    EXPECT_EQ(buttons[0]->Level(), 60);
    EXPECT_EQ(LitPips(buttons[0]), 5) << "every pip lit";
    EXPECT_EQ(buttons[2]->price, 15);
    EXPECT_EQ(buttons[0]->price, UpgradeManager::Price(60, 10));
    EXPECT_TRUE(Dimmed(buttons[0]));
    EXPECT_TRUE(Dimmed(buttons[2])) << "a kick past its one pip does nothing: not for sale";
}

TEST_F(UpgradeTest, DimmingKeepsColourAndSparesTheButtonsOwnImage) {
    Open(100);
    UpgradeButton* b = buttons[0];
    Text* label = b->GetComponentInChildren<Text>();
    label->color = Color(1.0f, 0.5f, 0.0f, 1.0f);
    Image* own = b->GetComponent<Image>();
    const Color ownColour = own->color;
    std::vector<Image*> inner;
    for (Image* image : b->GetComponentsInChildren<Image>())
        if (image != own) inner.push_back(image);
    ASSERT_FALSE(inner.empty());

    b->SetInteractable(false);
    EXPECT_EQ(label->color, Color(1.0f, 0.5f, 0.0f, 2.0f / 3.0f));
    EXPECT_FLOAT_EQ(label->color.a, 0.6666667f);
    for (Image* image : inner)
        EXPECT_FLOAT_EQ(image->color.a, 2.0f / 3.0f);
    EXPECT_EQ(own->color, ownColour);
    // An alpha that neither state uses serves as a marker: a repeated call that rewrote the label
    // would lose the 0.2. Switching back on then sets alpha to 1, whatever it finds.
    label->color.a = 0.2f;
    b->SetInteractable(false);  // already so: nothing touched
    EXPECT_FLOAT_EQ(label->color.a, 0.2f);
    b->SetInteractable(true);
    EXPECT_EQ(label->color, Color(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(UpgradeTest, AnAlternativeKeepsTheButtonPressableAndShowsItsPanel) {
    Open(0);
    UpgradeButton* b = buttons[0];
    GameObject* ad = GameObject::Create("Ad Panel");
    GameObject* like = GameObject::Create("Like Panel");
    b->adPanel = ad;
    b->likePanel = like;
    // The price counts as out of reach here, yet the Like alternative keeps the button pressable
    // and decides which of the two panels shows.
    b->UpdateAffordability(false, UpgradeManager::PaymentAlternative::Like);
    EXPECT_TRUE(b->button->interactable);
    EXPECT_EQ(b->paymentAlternative, UpgradeManager::PaymentAlternative::Like);
    EXPECT_FALSE(ad->activeSelf());
    EXPECT_TRUE(like->activeSelf());
}

// Values another writer (or a corrupt file) left in the store: each is read into its range,
// logged, and neither a purchase nor a win can overflow on it.
TEST_F(UpgradeTest, OutOfRangeStoredNumbersAreReadIntoRangeAndNothingOverflows) {
    struct Row {
        const char* key;
        int stored;
        int level, speed, coins;  // as read
    };
    const int maxLevel = SettingKeys::kMaxLevel;
    const Row rows[] = {
        {"Level", INT_MAX, maxLevel, 0, 1000},
        {"Level", -4, 1, 0, 1000},
        {"Level", INT_MIN, 1, 0, 1000},
        {"Speed", 91, 1, 91, 1000},
        {"Speed", INT_MAX, 1, SettingKeys::kMaxUpgradeLevel, 1000},
        {"Speed", INT_MIN, 1, 0, 1000},
        {"Coins", -7, 1, 0, 0},
        {"Coins", INT_MIN, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " = " + std::to_string(row.stored));
        // A fresh engine for each row (the fixture's own set-up, without its overrides).
        engine.reset();
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        engine = std::make_unique<Engine>(desc);
        settings().SetInt("Level", 1);
        settings().SetInt(row.key, row.stored);
        log->Clear();
        // Open writes Coins itself, so a Coins row has to pass its number through it or be
        // overwritten by 1000.
        Open(std::string(row.key) == "Coins" ? row.stored : 1000);
        ScoreManager* score = FindObjectOfType<ScoreManager>();
        ASSERT_TRUE(score);
        EXPECT_EQ(ScoreManager::level, row.level);
        EXPECT_EQ(buttons[0]->Level(), row.speed);
        EXPECT_EQ(ScoreManager::Coins(), row.coins);
        const int read = std::string(row.key) == "Level"   ? row.level
                         : std::string(row.key) == "Speed" ? row.speed
                                                           : row.coins;
        // A message is expected exactly when reading changed the number: a Speed of 91 is within
        // range and must log nothing, while a Coins of -7 is read as 0 and must be logged.
        EXPECT_EQ(log->ContainsSubstring("\"" + std::string(row.key) + "\" is " +
                                         std::to_string(row.stored) + ", outside"),
                  read != row.stored);
        for (UpgradeButton* b : buttons)
            EXPECT_GE(b->price, 0);

        buttons[0]->button->Press();
        EXPECT_GE(ScoreManager::Coins(), 0);
        const int speed = settings().GetInt("Speed");
        // A refused purchase leaves the store as it was, so a Speed of INT_MIN or 91 may still
        // stand there; a successful one must have written a level in range.
        EXPECT_TRUE(speed == row.stored || (speed >= 0 && speed <= SettingKeys::kMaxUpgradeLevel))
            << speed << ": a bought level is in range";
        score->LevelComplete();
        EXPECT_EQ(settings().GetInt("Coins"), ScoreManager::Coins()) << "stored in range";
        EXPECT_GE(ScoreManager::Coins(), 0);
        // Counts on from the level as read, not as stored: -4 is read as 1 and becomes 2, while
        // the highest level stays where it is.
        EXPECT_EQ(settings().GetInt("Level"), std::min(row.level + 1, maxLevel));
    }
    EXPECT_EQ(UpgradeManager::Price(INT_MAX, 10), INT_MAX) << "saturates, never wraps";
    EXPECT_EQ(UpgradeManager::Price(91, 10), INT_MAX);
    EXPECT_EQ(UpgradeManager::Price(0, -10), 0);
    // A level from anywhere still names a level scene.
    EXPECT_GE(
        PlayManager::LevelSceneIndexFor(PlayManager::LevelLoadingMode::Repeat, INT_MAX, 40, 5), 2);
}

}  // namespace
}  // namespace pg
