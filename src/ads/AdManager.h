#pragma once
#include <string>

#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

// The game's single door to advertising. Interstitial spacing is the publisher's (display
// conditions per cohort); this adds only the cool-down after a rewarded advert. It lives for
// the whole run, so its clocks run on across level reloads.
class AdManager : public Component, public Slot<AdManager> {
    PG_COMPONENT(AdManager)
public:
    static void Reflect(Reflector<AdManager>& r);

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    void ShowBannerAd();
    void HideBanner();
    void ShowInterstitialAd();
    bool RewardedVideoReady();
    // Callers put their one-shot listeners on the rewarded lists before calling this.
    void ShowRewardedAd();
    bool First30Seconds();
    void StartRound();
    void EndRound();
    void SceneStart();
    void ShowCrossPromo();
    void HideCrossPromo();

    void BannerShowedCallback(float bannerHeight);
    void InterstitialShowedCallback();
    void OnRewardedCompleteCallback(bool videoCompleted);
    void OnRewardedLoadedCallback(bool loaded);

    float timeSinceStart = 0.0f;
    int roundsSinceLastAd = 0;
    static constexpr float minTimeBetweenRVandInterstitial = 5.0f;
    float timeSinceRV = 0.0f;
    // Screen pixels, as the publisher reported them while the banner is up; 0 once hidden.
    // The in-game interface keeps clear of it (AdSafeArea).
    float bannerAdHeight = 0.0f;
    EventList OnBannerShow;
    EventList OnBannerHide;
    EventList OnInterstitialShow;
    EventList OnRewardedComplete;
    EventList OnRewardedLoaded;
    EventList OnRewardedClose;
};

// A float as the ad log lines write it: shortest form, 5 as "5".
std::string FormatAdSeconds(float value);

}  // namespace pg
