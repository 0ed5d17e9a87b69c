/*
 * Keeps a map of open panels and a queue of presses, and turns both into close requests when
 * polled. Open and Close change the map, the draw-source registration and the history together,
 * while PressClose and PressConsent queue what a player would do. TakeCloseRequests empties that
 * queue and adds the closes the policy calls for. A request leaves its panel open until the caller
 * answers with Close.
 */
#include "platform/publisher/HeadlessAdPresenter.h"

#include <algorithm>

#include "platform/publisher/ScreenAdPresenter.h"

namespace pg {

namespace {
// Open has no clock, so it stores this mark and the first poll puts its own time in its place.
constexpr double kNotYetSeen = -1.0;

bool FullScreen(AdPanel panel) {
    return panel == AdPanel::Interstitial || panel == AdPanel::Rewarded ||
           panel == AdPanel::ConsentSettings;
}
}  // namespace

int HeadlessAdPresenter::uiSortingOrder() const {
    return ScreenAdPresenter::kSortingOrder;
}

bool HeadlessAdPresenter::BlocksPointer(const Vec2& screen) const {
    (void)screen;
    return std::any_of(open_.begin(), open_.end(),
                       [](const auto& entry) { return FullScreen(entry.first); });
}

void HeadlessAdPresenter::Open(AdPanel panel) {
    if (IsOpen(panel)) return;
    open_[panel] = kNotYetSeen;
    UiDrawSource::Register(this);
    history_.push_back(std::string("open ") + AdPanelName(panel));
}

void HeadlessAdPresenter::Close(AdPanel panel) {
    // A panel that is not open leaves no history entry.
    if (!open_.erase(panel)) return;
    if (open_.empty()) UiDrawSource::Unregister(this);
    history_.push_back(std::string("close ") + AdPanelName(panel));
}

void HeadlessAdPresenter::PressClose(AdPanel panel) {
    if (IsOpen(panel)) pressed_.push_back(panel);
}

void HeadlessAdPresenter::PressConsent(bool accept) {
    if (!IsOpen(AdPanel::ConsentBanner)) return;
    consentAnswer_ = accept;
    pressed_.push_back(AdPanel::ConsentBanner);
}

std::optional<bool> HeadlessAdPresenter::TakeConsentAnswer() {
    std::optional<bool> answer = consentAnswer_;
    consentAnswer_.reset();
    return answer;
}

std::vector<AdPanel> HeadlessAdPresenter::TakeCloseRequests(double now) {
    std::vector<AdPanel> out;
    out.swap(pressed_);
    for (auto& [panel, openedAt] : open_) {
        // The delay counts from this poll: with closeAfter_ 1.0 and a first poll at 10.0, the
        // request comes from 11.0 on.
        if (openedAt == kNotYetSeen) openedAt = now;
        if (policy_ == Policy::Manual) continue;
        bool automatic = panel == AdPanel::Interstitial || panel == AdPanel::ConsentSettings ||
                         (panel == AdPanel::Rewarded && policy_ == Policy::CloseEarly);
        // A panel pressed by hand is already in out and is not added twice.
        if (automatic && now - openedAt >= closeAfter_ &&
            std::find(out.begin(), out.end(), panel) == out.end()) {
            out.push_back(panel);
        }
    }
    return out;
}

}  // namespace pg
