#include "platform/publisher/HeadlessAdPresenter.h"

#include <algorithm>

namespace pg {

namespace {
constexpr double kNotYetSeen = -1.0;
}

void HeadlessAdPresenter::Open(AdPanel panel) {
    if (IsOpen(panel)) return;
    open_[panel] = kNotYetSeen;
    history_.push_back(std::string("open ") + AdPanelName(panel));
}

void HeadlessAdPresenter::Close(AdPanel panel) {
    if (!open_.erase(panel)) return;
    history_.push_back(std::string("close ") + AdPanelName(panel));
}

void HeadlessAdPresenter::PressClose(AdPanel panel) {
    if (IsOpen(panel)) pressed_.push_back(panel);
}

std::vector<AdPanel> HeadlessAdPresenter::TakeCloseRequests(double now) {
    std::vector<AdPanel> out;
    out.swap(pressed_);
    for (auto& [panel, openedAt] : open_) {
        if (openedAt == kNotYetSeen) openedAt = now;
        if (policy_ == Policy::Manual) continue;
        bool automatic = panel == AdPanel::Interstitial || panel == AdPanel::ConsentSettings ||
                         (panel == AdPanel::Rewarded && policy_ == Policy::CloseEarly);
        if (automatic && now - openedAt >= closeAfter_ &&
            std::find(out.begin(), out.end(), panel) == out.end()) {
            out.push_back(panel);
        }
    }
    return out;
}

}  // namespace pg
