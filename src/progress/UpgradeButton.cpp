/*
 * Presents one upgrade: its price labels, level bar, pips, next-level line and dimming.
 * UpgradeManager drives it and holds the rules; this component keeps the price and level it was
 * last given. The level and price must be set before UpdateAffordability is called: Maxed reads
 * the level, and the manager compares the coins with the price kept here.
 */
#include "progress/UpgradeButton.h"

#include <string>

#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/ProgressBar.h"

namespace pg {

void UpgradeButton::Reflect(Reflector<UpgradeButton>& r) {
    r.Field("button", &UpgradeButton::button);
    r.Field("progressBar", &UpgradeButton::progressBar);
    r.Field("pips", &UpgradeButton::pips);
    r.Field("nextText", &UpgradeButton::nextText);
    r.Field("pipOn", &UpgradeButton::pipOn);
    r.Field("pipOff", &UpgradeButton::pipOff);
    r.Field("initial_price", &UpgradeButton::initial_price);
    r.Field("priceTexts", &UpgradeButton::priceTexts);
    r.Field("upgradeName", &UpgradeButton::upgradeName);
    r.Field("max_Level", &UpgradeButton::max_Level);
    r.Field("followPanel", &UpgradeButton::followPanel);
    r.Field("likePanel", &UpgradeButton::likePanel);
    r.Field("adPanel", &UpgradeButton::adPanel);
}

// The kept number is also what BuyUpgrade charges, so the labels and the cost stay the same
// figure.
void UpgradeButton::UpdatePrice(int value) {
    price = value;
    for (const auto& ref : priceTexts) {
        if (Text* t = ref.get()) t->text = std::to_string(value);
    }
}

void UpgradeButton::SetLevel(int value) {
    // The first call shows level 0 too: the pips and the next line start unset.
    if (value == _level && shown_) return;
    shown_ = true;
    _level = value;
    // A one-level bar is full from its first level on (and no division by zero).
    // In floats: a level from anywhere cannot overflow the bar's arithmetic.
    const float t =
        max_Level > 1 ? (static_cast<float>(value) - 1.0f) / (static_cast<float>(max_Level) - 1.0f)
                      : 1.0f;
    // With max_Level at its default of 60, level 1 gives t = 0, level 30 gives 29 / 59 or about
    // 0.49, and level 60 gives 1; the curve then shapes that.
    if (ProgressBar* bar = progressBar.get()) bar->SetValue(PlayManager::ProgressCurve.Evaluate(t));
    // Pip i is lit while i is below the level: level 3 lights pips 0, 1 and 2, and a level beyond
    // the last pip lights them all.
    for (size_t i = 0; i < pips.size(); ++i) {
        if (Image* pip = pips[i].get()) {
            // The alpha is the button's dimming (SetInteractable).
            Color c = static_cast<int>(i) < value ? pipOn : pipOff;
            // pipOn and pipOff carry an alpha of 1 by default, which would undo the dimming, and
            // SetInteractable would not restore it while its state is unchanged.
            c.a = pip->color.a;
            pip->color = c;
        }
    }
    if (Text* line = nextText.get()) line->text = UpgradeManager::NextText(upgradeName, value);
}

// The cases are tried in order of precedence: a maxed upgrade is off whatever the balance, then
// coins count, and another way to pay is considered only when they fall short.
void UpgradeButton::UpdateAffordability(bool affordable,
                                        UpgradeManager::PaymentAlternative alternative) {
    using Alt = UpgradeManager::PaymentAlternative;
    if (Maxed()) {
        SetInteractable(false);
        return;
    }
    if (affordable) {
        SetInteractable(true);
        return;
    }
    if (alternative == Alt::Null) {
        SetInteractable(false);
        return;
    }
    // Offered another way to pay, the button stays pressable and shows that way.
    SetInteractable(true);
    paymentAlternative = alternative;
    // All three are hidden first, so a panel left from an earlier alternative does not stay beside
    // the new one.
    for (const auto* panel : {&adPanel, &followPanel, &likePanel}) {
        if (GameObject* go = panel->get()) go->SetActive(false);
    }
    // Null has already returned above, so the final branch stands for Like.
    const Ref<GameObject>& shown = alternative == Alt::Ad       ? adPanel
                                   : alternative == Alt::Follow ? followPanel
                                                                : likePanel;
    if (GameObject* go = shown.get()) go->SetActive(true);
}

void UpgradeButton::SetInteractable(bool interactable) {
    Button* b = button.get();
    // An unchanged state returns before the children are searched, so the dimming is applied only
    // on a change.
    if (!b || b->interactable == interactable) return;
    b->interactable = interactable;
    // The alpha is set outright, not multiplied, so repeated switching does not darken the
    // children further; a child's own authored alpha is overwritten.
    const float a = interactable ? 1.0f : 2.0f / 3.0f;
    for (Image* image : gameObject()->GetComponentsInChildren<Image>()) {
        if (image->gameObject() != gameObject()) image->color.a = a;
    }
    for (Text* text : gameObject()->GetComponentsInChildren<Text>())
        text->color.a = a;
}

}  // namespace pg
