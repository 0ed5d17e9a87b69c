#pragma once
#include <optional>
#include <string>
#include <vector>

namespace pg {

// The panels the local publisher services put on screen.
enum class AdPanel { Banner, CrossPromo, ConsentBanner, ConsentSettings, Interstitial, Rewarded };

const char* AdPanelName(AdPanel panel);
// False when the name is none of the panels' names.
bool AdPanelFromName(const std::string& name, AdPanel& out);

// Shows what the local publisher services decide, and hands back the player's close presses.
// Timing, conditions and callbacks stay with the services, so the on-screen and the headless
// presenters behave alike.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Open(AdPanel panel) = 0;
    virtual void Close(AdPanel panel) = 0;
    virtual bool IsOpen(AdPanel panel) const = 0;
    // Whole-second countdown of the rewarded advert while it is open.
    virtual void SetCountdown(float secondsLeft) = 0;
    // Once a frame (real time now): the panels whose close button was pressed since the last
    // call, topmost first.
    virtual std::vector<AdPanel> TakeCloseRequests(double now) = 0;
    // The answer pressed on the consent banner that the last close requests closed it with:
    // true for accept, false for decline, none when nothing was pressed. Taking it clears it.
    virtual std::optional<bool> TakeConsentAnswer() = 0;
    // What the consent settings show for personalised adverts.
    virtual void SetPersonalisedAds(bool on) = 0;
};

}  // namespace pg
