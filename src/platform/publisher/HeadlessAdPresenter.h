#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/publisher/AdPresenter.h"
#include "platform/render/UiDrawSource.h"

namespace pg {

// What headless runs and tests use instead of a screen: it records every panel opened and
// closed, and stands in for the player by a fixed policy. It draws nothing, but while a
// full-screen panel (interstitial, rewarded, consent settings) is up it takes every press, as
// the screen would.
class HeadlessAdPresenter : public AdPresenter, public UiDrawSource {
public:
    enum class Policy {
        Watch,       // rewarded adverts run to the end
        CloseEarly,  // rewarded adverts are closed after closeAfterSeconds
        Manual,      // nothing is closed unless PressClose says so (tests)
    };

    // Interstitials and the consent settings close after closeAfterSeconds under every policy
    // but Manual, so a headless run never stays stuck behind one.
    HeadlessAdPresenter(Policy policy, double closeAfterSeconds)
        : policy_(policy), closeAfter_(closeAfterSeconds) {}

    void Open(AdPanel panel) override;
    void Close(AdPanel panel) override;
    bool IsOpen(AdPanel panel) const override { return open_.count(panel) != 0; }
    void SetCountdown(float secondsLeft) override { countdown_ = secondsLeft; }
    std::vector<AdPanel> TakeCloseRequests(double now) override;
    std::optional<bool> TakeConsentAnswer() override;
    void SetPersonalisedAds(bool on) override { personalised_ = on; }

    void CollectUi(std::vector<const UiDrawList*>& out) override { (void)out; }
    int uiSortingOrder() const override;
    bool BlocksPointer(const Vec2& screen) const override;

    // The player presses the close button of an open panel; seen at the next frame.
    void PressClose(AdPanel panel);
    // The player answers the open consent banner; seen at the next frame.
    void PressConsent(bool accept);
    bool personalisedShown() const { return personalised_; }
    // "open rewarded", "close rewarded", ... in order.
    const std::vector<std::string>& history() const { return history_; }
    float countdown() const { return countdown_; }

private:
    Policy policy_;
    double closeAfter_;
    // Open panels and the real time each opened (taken at the first poll after opening).
    std::map<AdPanel, double> open_;
    std::vector<AdPanel> pressed_;
    std::vector<std::string> history_;
    float countdown_ = 0.0f;
    std::optional<bool> consentAnswer_;
    bool personalised_ = false;
};

}  // namespace pg
