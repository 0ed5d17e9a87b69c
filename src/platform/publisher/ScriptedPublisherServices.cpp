/*
 * Plays the publisher for a test: each facade call is appended to one call log with its arguments,
 * and its outcome comes from switches the test has set. Answers go out through Post rather than
 * from inside the call, so the caller has returned before its callback runs. A rewarded advert and
 * the consent settings span several calls: showing one parks its callback, and the test later ends
 * it with FinishRewarded or CloseGdprSettings, which posts the parked callback.
 */
#include "platform/publisher/ScriptedPublisherServices.h"

namespace pg {

namespace {
// Starts from an explicit object so that an empty property map is recorded as {} and not as JSON
// null.
Json Properties(const EventProperties& properties) {
    Json out = Json::object();
    for (const auto& [key, value] : properties)
        out[key] = value;
    return out;
}
}  // namespace

// Calls are appended in the order made, refused ones and plain queries included; Count and Last
// both rely on this.
void ScriptedPublisherServices::Record(const char* name, Json args) {
    calls_.push_back({name, std::move(args)});
}

int ScriptedPublisherServices::Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls_)
        n += c.name == name;
    return n;
}

// Searches from the newest call backwards. The pointer leads into calls_, so the next recorded
// call or ClearCalls can leave it dangling; copy what is needed before going on.
const ScriptedPublisherServices::Call* ScriptedPublisherServices::Last(
    const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

std::optional<std::string> ScriptedPublisherServices::GetPlayerCohort() {
    Record("GetPlayerCohort");
    return cohort_;
}

// The limits are only recorded. ShowInterstitial does not consult them, since the test decides
// through SetInterstitialsShown.
void ScriptedPublisherServices::SetInterstitialAdsDisplayConditions(int delayBeforeFirst,
                                                                    int delayBetween,
                                                                    int maxGamesBetween,
                                                                    int delayAfterRewarded) {
    Record("SetInterstitialAdsDisplayConditions",
           {{"delayInSecondsBeforeFirstInterstitialAd", delayBeforeFirst},
            {"delayInSecondsBetweenInterstitialAds", delayBetween},
            {"maxGamesBetweenInterstitialAds", maxGamesBetween},
            {"delayInSecondsBetweenRewardedVideoAndInterstitial", delayAfterRewarded}});
}

void ScriptedPublisherServices::OnGameStarted(const std::string& levelNumber,
                                              const EventProperties& eventProperties) {
    Record("OnGameStarted",
           {{"levelNumber", levelNumber}, {"eventProperties", Properties(eventProperties)}});
}

void ScriptedPublisherServices::OnGameFinished(bool levelComplete, float score,
                                               const std::string& levelNumber,
                                               const EventProperties& eventProperties) {
    Record("OnGameFinished", {{"levelComplete", levelComplete},
                              {"score", score},
                              {"levelNumber", levelNumber},
                              {"eventProperties", Properties(eventProperties)}});
}

void ScriptedPublisherServices::ShowCrossPromo(Callback onSuccess, Callback onFailure) {
    // Records whether each callback was given, as a function itself cannot go into JSON. This has
    // to come before the moves below, which empty the callbacks.
    Record("ShowCrossPromo", {{"onSuccess", static_cast<bool>(onSuccess)},
                              {"onFailure", static_cast<bool>(onFailure)}});
    Post(crossPromoFails_ ? std::move(onFailure) : std::move(onSuccess));
}

void ScriptedPublisherServices::HideCrossPromo() {
    Record("HideCrossPromo");
}

void ScriptedPublisherServices::ShowGDPRBanner() {
    Record("ShowGDPRBanner");
}

void ScriptedPublisherServices::ShowGDPRSettings(Callback onSettingsClosed) {
    Record("ShowGDPRSettings", {{"onSettingsClosed", static_cast<bool>(onSettingsClosed)}});
    settingsOpen_ = true;
    settingsClosed_ = std::move(onSettingsClosed);
}

void ScriptedPublisherServices::CloseGdprSettings() {
    // Closing settings that are not open does nothing, so one ShowGDPRSettings call leads to at
    // most one posted callback.
    if (!settingsOpen_) return;
    settingsOpen_ = false;
    Post(std::move(settingsClosed_));
    settingsClosed_ = nullptr;
}

void ScriptedPublisherServices::RequestGdprApplicability(BoolCallback callback) {
    Record("RequestGdprApplicability");
    // The answer is fixed at the time of the request: a SetGdprApplies call made before the
    // callback runs does not change it.
    bool applies = gdprApplies_;
    if (callback) Post([callback = std::move(callback), applies] { callback(applies); });
}

bool ScriptedPublisherServices::IsRewardedVideoAvailable() {
    Record("IsRewardedVideoAvailable");
    // An advert on screen blocks another even if the test has already made the next one available.
    return available_ && !showing_;
}

void ScriptedPublisherServices::SubscribeOnRewardedVideoLoaded(BoolCallback callback) {
    Record("SubscribeOnRewardedVideoLoaded");
    if (callback) loadedSubscribers_.push_back(std::move(callback));
}

void ScriptedPublisherServices::SetRewardedAvailable(bool available) {
    // Only the step from unavailable to available is announced. Setting true twice posts one round
    // of callbacks; showing an advert clears the flag, so the next true announces again.
    bool announce = available && !available_;
    available_ = available;
    if (!announce) return;
    // Each posted call holds its own copy of the subscriber, because the list is kept for later
    // loads.
    for (const auto& subscriber : loadedSubscribers_)
        Post([subscriber] { subscriber(true); });
}

void ScriptedPublisherServices::ShowRewardedVideo(BoolCallback onComplete,
                                                  const std::string& rewardedType) {
    Record("ShowRewardedVideo", {{"rewardedType", rewardedType}});
    // A refused request is answered with false and leaves the advert on screen, and its parked
    // callback, untouched.
    if (!available_ || showing_) {
        if (onComplete) Post([onComplete = std::move(onComplete)] { onComplete(false); });
        return;
    }
    // Like a real advert, the one shown is used up.
    available_ = false;
    showing_ = true;
    // Held until FinishRewarded, which supplies the result.
    rewardedDone_ = std::move(onComplete);
}

void ScriptedPublisherServices::FinishRewarded(bool watched) {
    if (!showing_) return;
    showing_ = false;
    // The callback is taken out and the member reset, because a moved-from std::function has no
    // specified content. A second FinishRewarded stops at the showing_ check, so one advert gives
    // one answer.
    BoolCallback done = std::move(rewardedDone_);
    rewardedDone_ = nullptr;
    if (done) Post([done = std::move(done), watched] { done(watched); });
}

void ScriptedPublisherServices::ShowInterstitial(Callback onComplete, bool ignoreConditions,
                                                 const std::string& interstitialType) {
    Record("ShowInterstitial",
           {{"ignoreConditions", ignoreConditions}, {"interstitialType", interstitialType}});
    // A refused interstitial drops the callback without calling it. ignoreConditions is recorded
    // but has no say here.
    if (interstitialsShown_) Post(std::move(onComplete));
}

void ScriptedPublisherServices::ShowBanner(HeightCallback onBannerDisplayed) {
    Record("ShowBanner");
    // Copied now, so the callback reports the height in force when the banner was requested, 90
    // unless the test changed it.
    float height = bannerHeight_;
    if (onBannerDisplayed) Post([cb = std::move(onBannerDisplayed), height] { cb(height); });
}

void ScriptedPublisherServices::HideBanner() {
    Record("HideBanner");
}

void ScriptedPublisherServices::DisableBannerAndInterstitial() {
    Record("DisableBannerAndInterstitial");
}

}  // namespace pg
