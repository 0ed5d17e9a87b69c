/*
 * Plays the part of the publisher's services on the local machine: cohort, consent, adverts and
 * analytics. Requests from the game open panels on the presenter and hand their callbacks to Post,
 * while Update has to run every frame to move things on. The rewarded advert goes from Loading to
 * Ready to Showing and back to Loading; Update drives the loading and the countdown, and turns the
 * presenter's close requests into answers and callbacks. Cohort and consent are kept in the stored
 * settings, while advert timing lives in members and is measured in unscaled time.
 */
#include "platform/publisher/LocalPublisherServices.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReadContext.h"
#include "platform/core/StoredSettings.h"
#include "platform/core/Time.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"

namespace pg {

namespace {
void Say(const std::string& line) {
    Log::Info("publisher services: " + line);
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// A configured seed other than 0 wins. With 0, the value is drawn from the engine's random source,
// or is a fixed default when there is no engine.
uint64_t Seed(uint32_t configured) {
    if (configured != 0) return configured;
    // The run's own source, so that --seed replays the cohort and the fills too.
    return Engine::instance ? Engine::instance->random().NextU64() : Random::kDefaultSeed;
}
}  // namespace

// The presenter must not be null, since ReadConsent calls it at once. rewardedReadyAt_ is computed
// from startedAt_, and members are initialised in the order the class declares them, so startedAt_
// has to be declared first. The first load attempt is due one load delay after construction.
LocalPublisherServices::LocalPublisherServices(const LocalPublisherConfig& config,
                                               StoredSettings& settings, const std::string& dataDir,
                                               std::unique_ptr<AdPresenter> presenter)
    : config_(config),
      presenter_(std::move(presenter)),
      analytics_(settings, dataDir),
      rng_(Seed(config.seed)),
      startedAt_(Time::unscaledTime()),
      settings_(settings),
      rewardedReadyAt_(startedAt_ + config.rewardedLoadDelaySeconds),
      showOnStart_(config.showOnStart) {
    cohort_ = ResolveCohort(settings, rng_);
    ReadConsent();
    // Applied after ResolveCohort, so a first run with an override still draws and stores its own
    // cohort; only the member changes here.
    if (config_.hasCohortOverride) {
        if (config_.cohortOverride == "none") {
            cohort_.reset();
        } else {
            cohort_ = config_.cohortOverride;
        }
        Say("cohort set from the command line: " + config_.cohortOverride);
    }
}

// The match is exact, including case. The constructor takes the override as it comes, so a name is
// to be checked here beforehand.
bool LocalPublisherServices::IsCohortOverride(const std::string& name) {
    if (name == "none") return true;
    for (const char* c : kCohorts) {
        if (name == c) return true;
    }
    return false;
}

std::string LocalPublisherServices::CohortList() {
    std::string list;
    for (const char* c : kCohorts)
        list += (list.empty() ? "" : ", ") + std::string(c);
    return list;
}

// Two keys are needed because "no cohort" is a valid result, stored as an empty name: the mark
// tells it from an install that has never drawn. An unknown stored name falls through to a new
// draw, which replaces it.
std::optional<std::string> LocalPublisherServices::ResolveCohort(StoredSettings& settings,
                                                                 Random& rng) {
    // Any value under the mark is the mark, whatever it was stored as.
    if (settings.HasKey(kCohortDrawnKey)) {
        std::string stored = settings.GetString(kCohortKey);
        if (stored.empty()) return std::nullopt;
        for (const char* name : kCohorts) {
            if (stored == name) return stored;
        }
        // Quoted in part: the stored text may be any length.
        Log::Error("publisher services: the stored cohort \"" + ReadContext::Excerpt(stored) +
                   "\" is not a cohort; drawing a new one");
    }
    // A pick of 0, 1 or 2 takes that entry of kCohorts; 3 leaves the install without a cohort.
    int pick = static_cast<int>(rng.Index(4));
    std::optional<std::string> cohort;
    if (pick < 3) cohort = kCohorts[pick];
    {
        // Name and mark are written in one batch so that they are stored together; the inner
        // braces end the batch before the result is logged.
        StoredSettings::Batch batch(settings);
        settings.SetString(kCohortKey, cohort.value_or(""));
        settings.SetInt(kCohortDrawnKey, 1);
    }
    Say("cohort drawn for this install: " + cohort.value_or("none"));
    return cohort;
}

// Delays are in seconds, and a negative value switches its rule off. The values are read at each
// request, so a change counts from the next one.
void LocalPublisherServices::SetInterstitialAdsDisplayConditions(int delayBeforeFirst,
                                                                 int delayBetween,
                                                                 int maxGamesBetween,
                                                                 int delayAfterRewarded) {
    delayBeforeFirst_ = delayBeforeFirst;
    delayBetween_ = delayBetween;
    maxGamesBetween_ = maxGamesBetween;
    delayAfterRewarded_ = delayAfterRewarded;
}

void LocalPublisherServices::OnGameStarted(const std::string& levelNumber,
                                           const EventProperties& eventProperties) {
    analytics_.RecordStarted(levelNumber, eventProperties);
    Say("game started: level " + levelNumber);
}

void LocalPublisherServices::OnGameFinished(bool levelComplete, float score,
                                            const std::string& levelNumber,
                                            const EventProperties& eventProperties) {
    analytics_.RecordFinished(levelComplete, score, levelNumber, eventProperties);
    Say("game finished: level " + levelNumber + (levelComplete ? " complete" : " failed"));
    // Won and lost games both count towards the number of games between interstitials.
    ++gamesSinceInterstitial_;
}

void LocalPublisherServices::ShowCrossPromo(Callback onSuccess, Callback onFailure) {
    (void)onFailure;  // the local promotion always has something to show
    // The panel stays open until HideCrossPromo or a close request. ShowOnStart passes empty
    // callbacks, so Post is given empty ones too.
    presenter_->Open(AdPanel::CrossPromo);
    Post(std::move(onSuccess));
}

void LocalPublisherServices::HideCrossPromo() {
    presenter_->Close(AdPanel::CrossPromo);
}

// Logs a stored value that is neither answer, then tells the presenter the starting state:
// personalised adverts are on only after a stored acceptance.
void LocalPublisherServices::ReadConsent() {
    int stored = settings_.GetInt(kConsentKey);
    if (stored != 0 && StoredConsent() == 0) {
        Log::Error("publisher services: the stored consent " + std::to_string(stored) +
                   " is no answer; asking again");
    }
    // Called from the constructor: the stored answer itself, not the virtual query.
    presenter_->SetPersonalisedAds(StoredConsent() == kConsentAccepted);
}

// Returns one of the two answers, or 0 for unanswered; any other stored number counts as 0.
int LocalPublisherServices::StoredConsent() const {
    // Read each time: a factory reset deletes the answer under the facade's feet.
    int stored = settings_.GetInt(kConsentKey);
    return stored == kConsentAccepted || stored == kConsentDeclined ? stored : 0;
}

// The answer is stored before the presenter is told, so a query that reads the settings already
// finds the new one.
void LocalPublisherServices::Answer(bool accepted) {
    settings_.SetInt(kConsentKey, accepted ? kConsentAccepted : kConsentDeclined);
    presenter_->SetPersonalisedAds(PersonalisedAds());
    Say(accepted ? "consent accepted: personalised adverts on"
                 : "consent declined: adverts stay non-personalised");
}

// A banner closed without an answer leaves the stored consent at 0, so consentBannerClosed_ is
// what keeps it from coming back. Nothing here clears that flag, even if the stored answer is
// deleted later.
void LocalPublisherServices::ShowGDPRBanner() {
    if (!config_.gdprApplies || consentBannerClosed_ || StoredConsent() != 0) return;
    presenter_->Open(AdPanel::ConsentBanner);
}

// Returns 0 while the banner is closed. The box comes from ScreenAdPresenter's static layout
// whichever presenter is in use, and takes in the advert banner's height and whether it is open.
float LocalPublisherServices::ConsentBannerTop() const {
    if (!presenter_->IsOpen(AdPanel::ConsentBanner)) return 0.0f;
    auto box =
        ScreenAdPresenter::PanelBoxFor(AdPanel::ConsentBanner, static_cast<float>(Screen::width()),
                                       static_cast<float>(Screen::height()), config_.bannerHeight,
                                       presenter_->IsOpen(AdPanel::Banner));
    return box.max.y;
}

void LocalPublisherServices::ShowGDPRSettings(Callback onSettingsClosed) {
    // A second request while open waits for the same close.
    settingsClosed_ = std::move(onSettingsClosed);
    presenter_->SetPersonalisedAds(PersonalisedAds());
    presenter_->Open(AdPanel::ConsentSettings);
}

void LocalPublisherServices::RequestGdprApplicability(BoolCallback callback) {
    if (!callback) return;
    bool applies = config_.gdprApplies;
    Post([callback = std::move(callback), applies] { callback(applies); });
}

// The rewarded advert is judged by its state and the interstitial by the presenter. The consent
// settings don't count, so they hold back neither kind of advert.
bool LocalPublisherServices::FullScreenOpen() const {
    return rewarded_ == Rewarded::Showing || presenter_->IsOpen(AdPanel::Interstitial);
}

// A loaded advert is reported as unavailable while an interstitial is up, and becomes available
// again when that closes.
bool LocalPublisherServices::IsRewardedVideoAvailable() {
    return rewarded_ == Rewarded::Ready && !FullScreenOpen();
}

// Subscribers stay in the list and hear the result of each later load attempt, false included. The
// posted call holds its own copy of the callback, because the original is moved into the list
// afterwards.
void LocalPublisherServices::SubscribeOnRewardedVideoLoaded(BoolCallback callback) {
    if (!callback) return;
    // A late subscriber still hears of the advert that is already waiting.
    if (rewarded_ == Rewarded::Ready) Post([callback] { callback(true); });
    loadedSubscribers_.push_back(std::move(callback));
}

// A refused request still answers its callback, with false, so the caller isn't left waiting.
// Otherwise the callback is kept until FinishRewarded.
void LocalPublisherServices::ShowRewardedVideo(BoolCallback onComplete,
                                               const std::string& rewardedType) {
    (void)rewardedType;
    if (!IsRewardedVideoAvailable()) {
        Log::Warning("publisher services: no rewarded advert is ready; closing it unwatched");
        if (onComplete) Post([onComplete = std::move(onComplete)] { onComplete(false); });
        return;
    }
    rewarded_ = Rewarded::Showing;
    rewardedDone_ = std::move(onComplete);
    rewardedOpenedAt_ = Time::unscaledTime();
    presenter_->Open(AdPanel::Rewarded);
    presenter_->SetCountdown(static_cast<float>(config_.rewardedCountdownSeconds));
    Say(std::string("rewarded advert shown") +
        (PersonalisedAds() ? " (personalised)" : " (non-personalised)"));
}

// Both ways out of Showing come through here: countdown over (watched) or closed early. The next
// load starts at once: with a delay of 3 s, an advert closed at 20 s is tried again at 23 s. The
// closing time also feeds the interstitials' wait after a rewarded advert.
void LocalPublisherServices::FinishRewarded(bool watched, double now) {
    presenter_->Close(AdPanel::Rewarded);
    BoolCallback done = std::move(rewardedDone_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    rewardedDone_ = nullptr;
    if (done) Post([done = std::move(done), watched] { done(watched); });
    rewarded_ = Rewarded::Loading;
    rewardedReadyAt_ = now + config_.rewardedLoadDelaySeconds;
    rewardedClosed_ = true;
    lastRewardedClosedAt_ = now;
    Say(watched ? "rewarded advert watched to the end" : "rewarded advert closed early");
}

// Returns the reason for the log, or an empty string when an interstitial may open. The first two
// checks hold even with ignoreConditions; the timing rules after them don't.
std::string LocalPublisherServices::InterstitialRefusal(bool ignoreConditions) const {
    double now = Time::unscaledTime();
    if (bannerAndInterstitialDisabled_) return "banner and interstitials are switched off";
    if (FullScreenOpen()) return "another advert is open";
    if (ignoreConditions) return "";
    if (!interstitialShown_ && delayBeforeFirst_ >= 0 && now - startedAt_ < delayBeforeFirst_) {
        return Seconds(now - startedAt_) + " s since start < " + std::to_string(delayBeforeFirst_) +
               " s before the first";
    }
    // Either enough time or enough games will do. With 60 s and 3 games, a request after 40 s
    // passes at 3 games and is refused at 2. A negative delayBetween_ lets time pass at once,
    // while a negative maxGamesBetween_ leaves the decision to time alone.
    if (interstitialShown_) {
        double since = now - lastInterstitialAt_;
        bool timeOk = delayBetween_ < 0 || since >= delayBetween_;
        bool gamesOk = maxGamesBetween_ >= 0 && gamesSinceInterstitial_ >= maxGamesBetween_;
        if (!timeOk && !gamesOk) {
            return Seconds(since) + " s since the last < " + std::to_string(delayBetween_) +
                   " s, and " + std::to_string(gamesSinceInterstitial_) + " games < " +
                   std::to_string(maxGamesBetween_);
        }
    }
    // Before the first rewarded advert has closed there is no time to measure from, hence the
    // flag.
    if (rewardedClosed_ && delayAfterRewarded_ >= 0 &&
        now - lastRewardedClosedAt_ < delayAfterRewarded_) {
        return Seconds(now - lastRewardedClosedAt_) + " s since a rewarded advert < " +
               std::to_string(delayAfterRewarded_) + " s";
    }
    return "";
}

// onComplete is posted when the interstitial opens, not when it closes. A refused request posts
// nothing and is only logged.
void LocalPublisherServices::ShowInterstitial(Callback onComplete, bool ignoreConditions,
                                              const std::string& interstitialType) {
    (void)interstitialType;
    std::string refusal = InterstitialRefusal(ignoreConditions);
    // The fill applies even with ignoreConditions. With a rate of 0.25, a draw of 0.10 opens and
    // 0.60 is "no fill". Nothing is drawn at a rate of 1 or after a refusal, so the random
    // sequence then stays where it was.
    if (refusal.empty() && config_.interstitialFillRate < 1.0 &&
        rng_.ValueDouble() >= config_.interstitialFillRate) {
        refusal = "no fill";
    }
    if (!refusal.empty()) {
        Say("no interstitial: " + refusal);
        return;
    }
    // Changed only once the advert is sure to open: a refusal or a missed fill neither restarts
    // the wait nor clears the game count.
    interstitialShown_ = true;
    lastInterstitialAt_ = Time::unscaledTime();
    gamesSinceInterstitial_ = 0;
    presenter_->Open(AdPanel::Interstitial);
    Post(std::move(onComplete));
    Say(std::string("interstitial shown") +
        (PersonalisedAds() ? " (personalised)" : " (non-personalised)"));
}

// The callback receives the configured height, and isn't called when banners are switched off.
void LocalPublisherServices::ShowBanner(HeightCallback onBannerDisplayed) {
    if (bannerAndInterstitialDisabled_) {
        Say("no banner: banner and interstitials are switched off");
        return;
    }
    presenter_->Open(AdPanel::Banner);
    if (onBannerDisplayed) {
        float height = config_.bannerHeight;
        Post([cb = std::move(onBannerDisplayed), height] { cb(height); });
    }
}

void LocalPublisherServices::HideBanner() {
    presenter_->Close(AdPanel::Banner);
}

// Closes the banner and refuses later requests for both kinds; an interstitial already open stays
// until it is closed.
void LocalPublisherServices::DisableBannerAndInterstitial() {
    bannerAndInterstitialDisabled_ = true;
    HideBanner();
}

void LocalPublisherServices::Update() {
    double now = Time::unscaledTime();
    // The countdown comes before the close requests, so a close in the same frame as its end
    // counts as watched: the state is then Loading and the request is ignored. With 5 s and an
    // opening at 10 s, the advert finishes in the first frame at or after 15 s.
    if (rewarded_ == Rewarded::Showing) {
        double left = config_.rewardedCountdownSeconds - (now - rewardedOpenedAt_);
        presenter_->SetCountdown(static_cast<float>(std::max(left, 0.0)));
        if (left <= 0.0) FinishRewarded(true, now);
    }
    for (AdPanel panel : presenter_->TakeCloseRequests(now)) {
        if (panel == AdPanel::Rewarded) {
            if (rewarded_ == Rewarded::Showing) FinishRewarded(false, now);
            continue;
        }
        // Skips a request for a panel that has closed meanwhile, such as a second one in the same
        // list, so its callback isn't posted twice.
        if (!presenter_->IsOpen(panel)) continue;
        presenter_->Close(panel);
        if (panel == AdPanel::ConsentBanner) {
            consentBannerClosed_ = true;
            if (std::optional<bool> answer = presenter_->TakeConsentAnswer()) Answer(*answer);
        }
        if (panel == AdPanel::ConsentSettings) {
            Post(std::move(settingsClosed_));
            settingsClosed_ = nullptr;
        }
    }
    // With a load delay of 0, an advert finished above is tried again in this same call. Unlike
    // the interstitial, a draw is made even at a rate of 1.
    if (rewarded_ == Rewarded::Loading && now >= rewardedReadyAt_) {
        bool filled = rng_.ValueDouble() < config_.rewardedFillRate;
        if (filled) {
            rewarded_ = Rewarded::Ready;
            Say("rewarded advert ready");
        } else {
            rewardedReadyAt_ = now + config_.rewardedLoadDelaySeconds;
            Say("rewarded advert not filled; trying again");
        }
        // Each posted call copies its subscriber, so it doesn't depend on the list staying
        // unchanged.
        for (const auto& subscriber : loadedSubscribers_) {
            Post([subscriber, filled] { subscriber(filled); });
        }
    }
    // Comes last, so an advert that became ready in this frame can open in it.
    ShowOnStart();
}

void LocalPublisherServices::ShowOnStart() {
    // Returns true to drop the panel from the list and false to try it again at the next Update.
    // Only the two adverts wait, so with both listed one opens after the other has closed. An
    // interstitial that doesn't fill is dropped as well, as is a consent banner that isn't due.
    auto done = [this](AdPanel panel) {
        switch (panel) {
            case AdPanel::Banner:
                ShowBanner({});
                return true;
            case AdPanel::CrossPromo:
                ShowCrossPromo({}, {});
                return true;
            case AdPanel::ConsentBanner:
                ShowGDPRBanner();
                return true;
            case AdPanel::ConsentSettings:
                ShowGDPRSettings({});
                return true;
            case AdPanel::Interstitial:
                if (FullScreenOpen()) return false;
                ShowInterstitial({}, true, "");
                return true;
            case AdPanel::Rewarded:
                if (!IsRewardedVideoAvailable()) return false;
                ShowRewardedVideo({}, "");
                return true;
        }
        return true;
    };
    // The test itself opens the panels; remove_if applies it exactly once to each entry, so none
    // is opened twice.
    showOnStart_.erase(std::remove_if(showOnStart_.begin(), showOnStart_.end(), done),
                       showOnStart_.end());
}

}  // namespace pg
