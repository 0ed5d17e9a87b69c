#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/publisher/PublisherServices.h"

namespace pg {

class Engine;

// The publisher's services as the game sees them: adverts, analytics, cohorts, consent and
// cross-promotion. The game calls only these static entry points; which implementation stands
// behind them is chosen at start-up (Install). The operation and parameter names are the
// publisher's own; its dotted classes map to nested ones:
//   Tessaly.X(...)                      -> Tessaly::X(...)
//   AdsManager.HideBanner()             -> Tessaly::AdsManager::HideBanner()
//   AdsManager.DisableBannerAndInterstitial()
//                                       -> Tessaly::AdsManager::DisableBannerAndInterstitial()
//   OmbrelCrossPromo.Hide()             -> Tessaly::OmbrelCrossPromo::Hide()
// A "none" cohort is an empty optional; "no type" is the empty string; absent callbacks are
// empty functions. Every callback arrives on the main loop at the start of a later frame.
// With nothing installed every call does nothing (logged once) and no callback comes.
class Tessaly {
public:
    using Callback = PublisherServices::Callback;
    using BoolCallback = PublisherServices::BoolCallback;
    using HeightCallback = PublisherServices::HeightCallback;

    // The engine owns the services (they run in its frame); the facade forgets them when
    // they go, so a test's engine never leaves a dangling implementation behind.
    template <class T>
    static T* Install(Engine& engine, std::unique_ptr<T> services) {
        T* raw = services.get();
        InstallRaw(engine, std::move(services));
        return raw;
    }
    static PublisherServices* services() { return installed_; }

    // The player's cohort, the same answer for the whole run.
    static std::optional<std::string> GetPlayerCohort();
    // -1 for a delay means no such delay.
    static void SetInterstitialAdsDisplayConditions(
        int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
        int maxGamesBetweenInterstitialAds,
        int delayInSecondsBetweenRewardedVideoAndInterstitial = -1);
    static void OnGameStarted(const std::string& levelNumber,
                              const EventProperties& eventProperties = {});
    static void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                               const EventProperties& eventProperties = {});
    static void ShowCrossPromo(Callback onSuccess = {}, Callback onFailure = {});
    static void HideCrossPromo();
    static void ShowGDPRBanner();
    static void ShowGDPRSettings(Callback onSettingsClosed = {});
    // Called back with false when the consent settings do not apply to this player.
    static void RequestGdprApplicability(BoolCallback callback);
    static bool IsRewardedVideoAvailable();
    // Called back with true whenever a rewarded advert has become ready.
    static void SubscribeOnRewardedVideoLoaded(BoolCallback callback);
    // Called back once when the advert closes: true exactly when watched to the end.
    static void ShowRewardedVideo(BoolCallback onComplete, const std::string& rewardedType = "");
    // Called back when an interstitial was shown; a refusal by the conditions gives no call.
    static void ShowInterstitial(Callback onComplete, bool ignoreConditions = false,
                                 const std::string& interstitialType = "");
    // Called back with the banner's height in screen pixels once it is displayed.
    static void ShowBanner(HeightCallback onBannerDisplayed);
    static void HideBanner();
    // Not one of the publisher's calls: how far up (screen pixels) the consent banner reaches
    // while it is up, 0 otherwise, so the game's interface can keep clear of it.
    static float ConsentBannerTop();
    // False until the player accepts on the consent banner; the answer is kept across runs.
    static bool PersonalisedAds();

    class AdsManager {
    public:
        static void HideBanner();
        // Banner and interstitials stop for the rest of the run; rewarded adverts go on.
        static void DisableBannerAndInterstitial();
    };
    class OmbrelCrossPromo {
    public:
        static void Hide();
    };

private:
    friend class PublisherServices;
    static void InstallRaw(Engine& engine, std::unique_ptr<PublisherServices> services);
    static void Forget(PublisherServices* services);
    static PublisherServices* Get(const char* operation);

    static PublisherServices* installed_;
    static bool warnedMissing_;
};

}  // namespace pg
