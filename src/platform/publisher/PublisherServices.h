#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/JsonFwd.h"

namespace pg {

// Extra values sent with an analytics event.
using EventProperties = std::map<std::string, Json>;

// What stands behind the Tessaly facade: the local services, the scripted double of the tests,
// or one day an advertising SDK. It joins the frame as an engine service so that every
// callback is posted and delivered at the start of a later frame, never inside the call that
// asked for it. The methods mirror the facade; see Tessaly.h for what the game relies on.
class PublisherServices : public EngineService {
public:
    using Callback = std::function<void()>;
    using BoolCallback = std::function<void(bool)>;
    using HeightCallback = std::function<void(float)>;

    ~PublisherServices() override;

    virtual std::optional<std::string> GetPlayerCohort() = 0;
    virtual void SetInterstitialAdsDisplayConditions(int delayBeforeFirst, int delayBetween,
                                                     int maxGamesBetween,
                                                     int delayAfterRewarded) = 0;
    virtual void OnGameStarted(const std::string& levelNumber,
                               const EventProperties& eventProperties) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                                const EventProperties& eventProperties) = 0;
    virtual void ShowCrossPromo(Callback onSuccess, Callback onFailure) = 0;
    virtual void HideCrossPromo() = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowGDPRSettings(Callback onSettingsClosed) = 0;
    virtual void RequestGdprApplicability(BoolCallback callback) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void SubscribeOnRewardedVideoLoaded(BoolCallback callback) = 0;
    virtual void ShowRewardedVideo(BoolCallback onComplete, const std::string& rewardedType) = 0;
    virtual void ShowInterstitial(Callback onComplete, bool ignoreConditions,
                                  const std::string& interstitialType) = 0;
    virtual void ShowBanner(HeightCallback onBannerDisplayed) = 0;
    virtual void HideBanner() = 0;
    virtual void DisableBannerAndInterstitial() = 0;
    // Screen pixels from the bottom edge that the consent banner covers while it is up, else 0.
    virtual float ConsentBannerTop() const { return 0.0f; }
    // Whether adverts may be chosen from the player's data: only after the player accepted.
    virtual bool PersonalisedAds() const { return false; }

    // Runs Update, then delivers every callback posted until then.
    void PollInput() final;
    size_t postedCallbacks() const { return posted_.size(); }

protected:
    // Queues a callback for the next delivery; an empty function is dropped.
    void Post(std::function<void()> callback);
    // Timers and presenters, once a frame before delivery.
    virtual void Update() {}

private:
    std::vector<std::function<void()>> posted_;
};

}  // namespace pg
