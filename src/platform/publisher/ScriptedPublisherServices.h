#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/publisher/PublisherServices.h"

namespace pg {

// The tests' stand-in for the publisher: every call is recorded with its arguments, and the
// test decides what the publisher does (an advert ready or not, watched or closed early, an
// interstitial shown or refused). Callbacks still arrive at the start of the next frame.
class ScriptedPublisherServices : public PublisherServices {
public:
    struct Call {
        std::string name;  // the facade's operation, e.g. "ShowRewardedVideo"
        Json args;         // by parameter name
    };

    const char* serviceName() const override { return "scripted publisher"; }

    std::optional<std::string> GetPlayerCohort() override;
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

    // What the test sees.
    const std::vector<Call>& calls() const { return calls_; }
    int Count(const std::string& name) const;
    // The last call of that name, or null.
    const Call* Last(const std::string& name) const;
    void ClearCalls() { calls_.clear(); }
    bool rewardedShowing() const { return showing_; }
    bool settingsOpen() const { return settingsOpen_; }

    // What the test decides.
    void SetCohort(std::optional<std::string> cohort) { cohort_ = std::move(cohort); }
    // Becoming available tells the subscribers (next frame), as a real load would.
    void SetRewardedAvailable(bool available);
    // Closes the advert on screen: watched to the end or early. No advert open: nothing.
    void FinishRewarded(bool watched);
    // Whether the next interstitial requests are shown (and so called back).
    void SetInterstitialsShown(bool shown) { interstitialsShown_ = shown; }
    void SetGdprApplies(bool applies) { gdprApplies_ = applies; }
    void SetBannerHeight(float height) { bannerHeight_ = height; }
    void CloseGdprSettings();
    void SetCrossPromoFails(bool fails) { crossPromoFails_ = fails; }

private:
    void Record(const char* name, Json args = Json::object());

    std::vector<Call> calls_;
    std::optional<std::string> cohort_;
    bool available_ = false;
    bool showing_ = false;
    bool interstitialsShown_ = true;
    bool gdprApplies_ = true;
    bool settingsOpen_ = false;
    bool crossPromoFails_ = false;
    float bannerHeight_ = 90.0f;
    BoolCallback rewardedDone_;
    Callback settingsClosed_;
    std::vector<BoolCallback> loadedSubscribers_;
};

}  // namespace pg
