/*
 * Forwards the game's advert requests to Tessaly and turns its answers into EventLists that code
 * and scene data can listen to. Update advances two clocks: timeSinceStart, which First30Seconds
 * reads, and timeSinceRV, which ShowInterstitialAd checks and the end of a rewarded video sets
 * back to 0. The banner callback leaves its height in bannerAdHeight, from which AdSafeArea works
 * out how much of the screen's bottom is covered.
 */
#include "ads/AdManager.h"

#include <sstream>

#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"

namespace pg {

// A stream's default precision keeps six significant digits and drops trailing zeros, where
// std::to_string would write 5 as 5.000000.
std::string FormatAdSeconds(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void AdManager::Reflect(Reflector<AdManager>& r) {
    r.Field("roundsSinceLastAd", &AdManager::roundsSinceLastAd);
    r.Field("OnBannerShow", &AdManager::OnBannerShow);
    r.Field("OnBannerHide", &AdManager::OnBannerHide);
    r.Field("OnInterstitialShow", &AdManager::OnInterstitialShow);
    r.Field("OnRewardedComplete", &AdManager::OnRewardedComplete);
    r.Field("OnRewardedLoaded", &AdManager::OnRewardedLoaded);
    r.Field("OnRewardedClose", &AdManager::OnRewardedClose);
    r.Method("ShowBannerAd", &AdManager::ShowBannerAd);
    r.Method("HideBanner", &AdManager::HideBanner);
    r.Method("ShowInterstitialAd", &AdManager::ShowInterstitialAd);
    r.Method("ShowRewardedAd", &AdManager::ShowRewardedAd);
    r.Method("StartRound", &AdManager::StartRound);
    r.Method("EndRound", &AdManager::EndRound);
    r.Method("SceneStart", &AdManager::SceneStart);
    r.Method("ShowCrossPromo", &AdManager::ShowCrossPromo);
    r.Method("HideCrossPromo", &AdManager::HideCrossPromo);
}

void AdManager::Awake() {
    TakeSlot();
    // Publisher callbacks come in later frames; the handle drops them once this is gone.
    Ref<AdManager> self(this);
    Tessaly::SubscribeOnRewardedVideoLoaded([self](bool loaded) {
        if (AdManager* a = self.get()) a->OnRewardedLoadedCallback(loaded);
    });
}

void AdManager::OnDestroy() {
    LeaveSlot();
}

void AdManager::Start() {
    ShowBannerAd();
}

void AdManager::Update() {
    timeSinceStart += Time::deltaTime();
    timeSinceRV += Time::deltaTime();
}

void AdManager::ShowBannerAd() {
    Ref<AdManager> self(this);
    Tessaly::ShowBanner([self](float height) {
        if (AdManager* a = self.get()) a->BannerShowedCallback(height);
    });
}

void AdManager::BannerShowedCallback(float bannerHeight) {
    // Stored before the event goes out, so a listener that lays itself out by bannerAdHeight
    // already reads the new value; HideBanner keeps the same order with 0.
    bannerAdHeight = bannerHeight;
    Log::Info("***banner showed callback");
    OnBannerShow.Invoke();
}

void AdManager::HideBanner() {
    Tessaly::HideBanner();
    bannerAdHeight = 0.0f;
    OnBannerHide.Invoke();
}

void AdManager::ShowInterstitialAd() {
    Log::Info("***ShowInterstitialAd");
    // With the gap at 5, a request 3 seconds after a rewarded video is dropped, not queued, and
    // one at exactly 5 goes through. The clock starts at 0, so the component's first five seconds
    // are held back too.
    if (timeSinceRV < minTimeBetweenRVandInterstitial) {
        Log::Info("***No interstital requested because rv cooldown isn't complete. " +
                  FormatAdSeconds(timeSinceRV) + " < " +
                  FormatAdSeconds(minTimeBetweenRVandInterstitial));
        return;
    }
    Log::Info("***rv cooldown is complete. " + FormatAdSeconds(timeSinceRV) + " > " +
              FormatAdSeconds(minTimeBetweenRVandInterstitial));
    Ref<AdManager> self(this);
    Tessaly::ShowInterstitial(
        [self] {
            if (AdManager* a = self.get()) a->InterstitialShowedCallback();
        },
        false, "");
}

void AdManager::InterstitialShowedCallback() {
    Log::Info("***InterstitialShowedCallback");
    OnInterstitialShow.Invoke();
}

bool AdManager::RewardedVideoReady() {
    return Tessaly::IsRewardedVideoAvailable();
}

void AdManager::ShowRewardedAd() {
    // With no video available no callback is handed over, so neither OnRewardedComplete nor
    // OnRewardedClose fires.
    if (!Tessaly::IsRewardedVideoAvailable()) return;
    Ref<AdManager> self(this);
    Tessaly::ShowRewardedVideo(
        [self](bool completed) {
            if (AdManager* a = self.get()) a->OnRewardedCompleteCallback(completed);
        },
        "");
}

void AdManager::OnRewardedCompleteCallback(bool videoCompleted) {
    // A completed video fires complete and then close; one cut short fires close alone, so the
    // reward belongs on the first and resuming the game on the second.
    if (videoCompleted) OnRewardedComplete.Invoke();
    OnRewardedClose.Invoke();
    // The offers' listeners are one-shot; scene-data entries stay.
    OnRewardedClose.RemoveAllListeners();
    OnRewardedComplete.RemoveAllListeners();
    // The cool-down restarts even when the video was not completed.
    timeSinceRV = 0.0f;
}

void AdManager::OnRewardedLoadedCallback(bool loaded) {
    if (loaded) OnRewardedLoaded.Invoke();
}

bool AdManager::First30Seconds() {
    bool within = timeSinceStart < 30.0f;
    Log::Info(std::string(within ? "***Within first 30s. " : "***Out of first 30s. ") +
              FormatAdSeconds(timeSinceStart) + "s");
    return within;
}

void AdManager::StartRound() {
    Tessaly::HideCrossPromo();
}

void AdManager::EndRound() {
    // Counted whether or not the request below gets past the cool-down.
    ++roundsSinceLastAd;
    ShowInterstitialAd();
}

void AdManager::SceneStart() {
    Tessaly::ShowCrossPromo();
}

void AdManager::ShowCrossPromo() {
    Tessaly::ShowCrossPromo();
}

void AdManager::HideCrossPromo() {
    Tessaly::HideCrossPromo();
}

}  // namespace pg
