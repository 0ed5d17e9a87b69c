#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/publisher/AdPresenter.h"
#include "platform/publisher/AnalyticsStore.h"
#include "platform/publisher/LocalPublisherConfig.h"
#include "platform/publisher/PublisherServices.h"

namespace pg {

class StoredSettings;

// The publisher services without a publisher: enough for players and testers to have the
// whole game on their own.
//
// Interstitial conditions (seconds of real time; -1 switches a delay off):
// - none before delayBeforeFirst seconds since the services started;
// - after one, the next waits for delayBetween seconds OR maxGamesBetween finished games,
//   whichever comes first (at most that many games pass without one);
// - none within delayAfterRewarded seconds of a rewarded advert closing;
// - none while another advert is open or after DisableBannerAndInterstitial.
// ignoreConditions skips the first three. A refused request gets no callback.
//
// Rewarded adverts load one at a time: ready after the load delay with the fill rate's chance,
// else the attempt retries after the same delay. The countdown's end closes the advert as
// watched; the close button before that closes it early. The next one starts loading then.
class LocalPublisherServices : public PublisherServices {
public:
    static constexpr const char* kCohortKey = "Tessaly.Cohort";
    static constexpr const char* kCohortDrawnKey = "Tessaly.CohortDrawn";
    // The consent banner's answer: 1 accepted, 2 declined; anything else counts as unanswered.
    static constexpr const char* kConsentKey = "Tessaly.Consent";
    static constexpr int kConsentAccepted = 1;
    static constexpr int kConsentDeclined = 2;
    static constexpr const char* kCohorts[] = {"NoBalancing", "LowFrequency", "HighFrequency"};
    // "none" or one of kCohorts: what --cohort accepts.
    static bool IsCohortOverride(const std::string& name);
    static std::string CohortList();

    // Settings hold the cohort and the analytics; dataDir may hold an old analytics file.
    LocalPublisherServices(const LocalPublisherConfig& config, StoredSettings& settings,
                           const std::string& dataDir, std::unique_ptr<AdPresenter> presenter);

    const char* serviceName() const override { return "publisher"; }

    std::optional<std::string> GetPlayerCohort() override { return cohort_; }
    void SetInterstitialAdsDisplayConditions(int delayBeforeFirst, int delayBetween,
                                             int maxGamesBetween, int delayAfterRewarded) override;
    void OnGameStarted(const std::string& levelNumber,
                       const EventProperties& eventProperties) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                        const EventProperties& eventProperties) override;
    void ShowCrossPromo(Callback onSuccess, Callback onFailure) override;
    void HideCrossPromo() override;
    void ShowGDPRBanner() override;
    void ShowGDPRSettings(Callback onSettingsClosed) override;
    void RequestGdprApplicability(BoolCallback callback) override;
    bool IsRewardedVideoAvailable() override;
    void SubscribeOnRewardedVideoLoaded(BoolCallback callback) override;
    void ShowRewardedVideo(BoolCallback onComplete, const std::string& rewardedType) override;
    void ShowInterstitial(Callback onComplete, bool ignoreConditions,
                          const std::string& interstitialType) override;
    void ShowBanner(HeightCallback onBannerDisplayed) override;
    void HideBanner() override;
    void DisableBannerAndInterstitial() override;
    float ConsentBannerTop() const override;
    bool PersonalisedAds() const override { return StoredConsent() == kConsentAccepted; }

    // The reason an interstitial would be refused now, or empty when it would be shown.
    std::string InterstitialRefusal(bool ignoreConditions) const;
    AdPresenter& presenter() { return *presenter_; }
    AnalyticsStore& analytics() { return analytics_; }

    // The install's cohort: the stored one, else drawn (a quarter each for the three names and
    // none) and stored. A stored value that is none of the names counts as absent.
    static std::optional<std::string> ResolveCohort(StoredSettings& settings, Random& rng);

protected:
    void Update() override;

private:
    enum class Rewarded { Loading, Ready, Showing };

    bool FullScreenOpen() const;
    void FinishRewarded(bool watched, double now);
    void ShowOnStart();
    void ReadConsent();
    // The stored answer, 0 while there is none (or it is none of the two).
    int StoredConsent() const;
    void Answer(bool accepted);

    LocalPublisherConfig config_;
    std::unique_ptr<AdPresenter> presenter_;
    AnalyticsStore analytics_;
    Random rng_;
    std::optional<std::string> cohort_;
    double startedAt_;

    int delayBeforeFirst_ = -1;
    int delayBetween_ = -1;
    int maxGamesBetween_ = -1;
    int delayAfterRewarded_ = -1;
    bool interstitialShown_ = false;
    double lastInterstitialAt_ = 0.0;
    int gamesSinceInterstitial_ = 0;
    bool rewardedClosed_ = false;
    double lastRewardedClosedAt_ = 0.0;
    bool bannerAndInterstitialDisabled_ = false;
    // Closed once, the consent banner stays away for the rest of the run; answered, until the
    // stored answer is deleted.
    bool consentBannerClosed_ = false;
    StoredSettings& settings_;

    Rewarded rewarded_ = Rewarded::Loading;
    double rewardedReadyAt_;
    double rewardedOpenedAt_ = 0.0;
    BoolCallback rewardedDone_;
    std::vector<BoolCallback> loadedSubscribers_;
    Callback settingsClosed_;
    std::vector<AdPanel> showOnStart_;
};

}  // namespace pg
