/*
 * Turns ad panels into fixed names and back; the reverse lookup compares against the forward one,
 * so each name is spelled once.
 */
#include "platform/publisher/AdPresenter.h"

namespace pg {

namespace {
// AdPanelFromName finds only panels listed here, so a new panel needs an entry as well as a case
// in AdPanelName.
constexpr AdPanel kPanels[] = {AdPanel::Banner,        AdPanel::CrossPromo,
                               AdPanel::ConsentBanner, AdPanel::ConsentSettings,
                               AdPanel::Interstitial,  AdPanel::Rewarded};
}

const char* AdPanelName(AdPanel panel) {
    switch (panel) {
        case AdPanel::Banner:
            return "banner";
        case AdPanel::CrossPromo:
            return "crossPromo";
        case AdPanel::ConsentBanner:
            return "consentBanner";
        case AdPanel::ConsentSettings:
            return "consentSettings";
        case AdPanel::Interstitial:
            return "interstitial";
        case AdPanel::Rewarded:
            return "rewarded";
    }
    return "?";
}

bool AdPanelFromName(const std::string& name, AdPanel& out) {
    for (AdPanel p : kPanels) {
        if (name == AdPanelName(p)) {
            out = p;
            return true;
        }
    }
    // An unknown name leaves out untouched.
    return false;
}

}  // namespace pg
