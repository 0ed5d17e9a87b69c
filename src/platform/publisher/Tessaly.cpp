/*
 * Forwards the game's static calls to the one installed publisher implementation. The engine owns
 * that implementation and this class keeps only a raw pointer, which InstallRaw sets and Forget
 * clears. Most operations fetch the pointer through Get, which warns once when there is none, and
 * then do nothing or return a neutral answer. ConsentBannerTop and PersonalisedAds read the
 * pointer directly and so stay silent.
 */
#include "platform/publisher/Tessaly.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pg {

// Not owned: it must be cleared before or when the engine destroys the service, or every entry
// point would use a dead object.
PublisherServices* Tessaly::installed_ = nullptr;
bool Tessaly::warnedMissing_ = false;

// Replaces the current implementation, or just removes it when given null. The old service leaves
// the engine first, so two are not registered side by side.
void Tessaly::InstallRaw(Engine& engine, std::unique_ptr<PublisherServices> services) {
    if (installed_) engine.RemoveService(installed_);
    installed_ = nullptr;
    if (!services) return;
    installed_ = engine.AddService(std::move(services));
    // Rearms the warning: if this service goes away later, the next call through Get is reported
    // again.
    warnedMissing_ = false;
}

// Compares first, so that a service which has already been replaced cannot clear the pointer to
// its successor.
void Tessaly::Forget(PublisherServices* services) {
    if (installed_ == services) installed_ = nullptr;
}

// The operation name serves only the warning, which therefore names the first call that found
// nothing installed. Callers must check the result for null.
PublisherServices* Tessaly::Get(const char* operation) {
    if (!installed_ && !warnedMissing_) {
        warnedMissing_ = true;
        Log::Warning(std::string("publisher services: none installed; ") + operation +
                     " and every later call do nothing");
    }
    return installed_;
}

std::optional<std::string> Tessaly::GetPlayerCohort() {
    auto* s = Get("GetPlayerCohort");
    // Without a service the answer is the same empty optional that stands for the "none" cohort,
    // so callers cannot tell the two apart.
    return s ? s->GetPlayerCohort() : std::nullopt;
}

void Tessaly::SetInterstitialAdsDisplayConditions(
    int delayInSecondsBeforeFirstInterstitialAd, int delayInSecondsBetweenInterstitialAds,
    int maxGamesBetweenInterstitialAds, int delayInSecondsBetweenRewardedVideoAndInterstitial) {
    if (auto* s = Get("SetInterstitialAdsDisplayConditions")) {
        s->SetInterstitialAdsDisplayConditions(
            delayInSecondsBeforeFirstInterstitialAd, delayInSecondsBetweenInterstitialAds,
            maxGamesBetweenInterstitialAds, delayInSecondsBetweenRewardedVideoAndInterstitial);
    }
}

void Tessaly::OnGameStarted(const std::string& levelNumber,
                            const EventProperties& eventProperties) {
    if (auto* s = Get("OnGameStarted")) s->OnGameStarted(levelNumber, eventProperties);
}

void Tessaly::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber,
                             const EventProperties& eventProperties) {
    if (auto* s = Get("OnGameFinished")) {
        s->OnGameFinished(levelComplete, score, levelNumber, eventProperties);
    }
}

// With no service both callbacks are dropped: onFailure is not called either, so game flow must
// not wait on one of them arriving. The same holds for the other operations that take a callback.
void Tessaly::ShowCrossPromo(Callback onSuccess, Callback onFailure) {
    if (auto* s = Get("ShowCrossPromo"))
        s->ShowCrossPromo(std::move(onSuccess), std::move(onFailure));
}

void Tessaly::HideCrossPromo() {
    if (auto* s = Get("HideCrossPromo")) s->HideCrossPromo();
}

void Tessaly::ShowGDPRBanner() {
    if (auto* s = Get("ShowGDPRBanner")) s->ShowGDPRBanner();
}

void Tessaly::ShowGDPRSettings(Callback onSettingsClosed) {
    if (auto* s = Get("ShowGDPRSettings")) s->ShowGDPRSettings(std::move(onSettingsClosed));
}

void Tessaly::RequestGdprApplicability(BoolCallback callback) {
    if (auto* s = Get("RequestGdprApplicability")) s->RequestGdprApplicability(std::move(callback));
}

bool Tessaly::IsRewardedVideoAvailable() {
    auto* s = Get("IsRewardedVideoAvailable");
    // False when nothing is installed, so a game that asks first does not offer an advert that
    // could not be shown.
    return s && s->IsRewardedVideoAvailable();
}

void Tessaly::SubscribeOnRewardedVideoLoaded(BoolCallback callback) {
    if (auto* s = Get("SubscribeOnRewardedVideoLoaded")) {
        s->SubscribeOnRewardedVideoLoaded(std::move(callback));
    }
}

// With no service onComplete is not called, not even with false.
void Tessaly::ShowRewardedVideo(BoolCallback onComplete, const std::string& rewardedType) {
    if (auto* s = Get("ShowRewardedVideo"))
        s->ShowRewardedVideo(std::move(onComplete), rewardedType);
}

void Tessaly::ShowInterstitial(Callback onComplete, bool ignoreConditions,
                               const std::string& interstitialType) {
    if (auto* s = Get("ShowInterstitial")) {
        s->ShowInterstitial(std::move(onComplete), ignoreConditions, interstitialType);
    }
}

void Tessaly::ShowBanner(HeightCallback onBannerDisplayed) {
    if (auto* s = Get("ShowBanner")) s->ShowBanner(std::move(onBannerDisplayed));
}

void Tessaly::HideBanner() {
    if (auto* s = Get("HideBanner")) s->HideBanner();
}

float Tessaly::ConsentBannerTop() {
    // Asked every frame: no warning when nothing is installed.
    return installed_ ? installed_->ConsentBannerTop() : 0.0f;
}

// Counts as refused when nothing is installed. It bypasses Get, so asking neither logs the warning
// nor uses up its single showing.
bool Tessaly::PersonalisedAds() {
    return installed_ && installed_->PersonalisedAds();
}

// Reaches the same service operation as Tessaly::HideBanner; only the name used in the warning
// differs.
void Tessaly::AdsManager::HideBanner() {
    if (auto* s = Get("AdsManager.HideBanner")) s->HideBanner();
}

void Tessaly::AdsManager::DisableBannerAndInterstitial() {
    if (auto* s = Get("AdsManager.DisableBannerAndInterstitial")) s->DisableBannerAndInterstitial();
}

// Another route to HideCrossPromo on the service, with its own name for the warning.
void Tessaly::OmbrelCrossPromo::Hide() {
    if (auto* s = Get("OmbrelCrossPromo.Hide")) s->HideCrossPromo();
}

}  // namespace pg
