/*
 * Runs the game scene's shell, from the start screen through play to the reload that begins the
 * next round. Buttons reach it through the methods named in Reflect, and it passes the work on to
 * the play, score, sound, vibration and ad managers, skipping those that are absent. Game over and
 * skip both end in Restart, whose routine waits, loads the scene and may show an ad. Methods that
 * start routines or hold the settings canvas go through instance, so a call on an older controller
 * still acts on the current one.
 */
#include "flow/GameController.h"

#include "ads/AdManager.h"
#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/PlayManager.h"
#include "flow/SDKManager.h"
#include "flow/SettingKeys.h"
#include "flow/StoredFlags.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"
#include "util/StringTable.h"

namespace pg {

bool GameController::soundOn = false;
bool GameController::isIphone = false;
bool GameController::vibrateOn = false;
bool GameController::isIphoneXOrHigher = false;
bool GameController::allowVibration = false;
bool GameController::gameSceneLoaded = false;

void GameController::Reflect(Reflector<GameController>& r) {
    r.Field("fadeOutCanvasTemplate", &GameController::fadeOutCanvasTemplate);
    r.Field("settingsCanvasTemplate", &GameController::settingsCanvasTemplate);
    r.Field("reviveCanvasTemplate", &GameController::reviveCanvasTemplate);
    r.Field("gameCanvas", &GameController::gameCanvas);
    r.Field("startCanvas", &GameController::startCanvas);
    r.Field("storageNotice", &GameController::storageNotice);
    r.Field("levelText", &GameController::levelText);
    r.Field("OnGameSceneLoaded", &GameController::OnGameSceneLoaded);
    r.Method("Play", &GameController::Play);
    r.Method("GameOver", &GameController::GameOver);
    // Bound to the wrapper without parameters, which fills in Restart's default scene, delay and
    // ad.
    r.Method("Restart", &GameController::RestartDefault);
    r.Method("Skip", &GameController::Skip);
    r.Method("OpenSettings", &GameController::OpenSettings);
    r.Method("CloseSettings", &GameController::CloseSettings);
    r.Method("ToggleSettings", &GameController::ToggleSettings);
    r.Method("FactoryReset", &GameController::FactoryReset);
    r.Method("OpenLink", &GameController::OpenLink);
    r.Method("Rate", &GameController::Rate);
    r.Method("ShowLeaderboard", &GameController::ShowLeaderboard);
    r.Method("Privacy", &GameController::Privacy);
    r.Method("Facebook", &GameController::Facebook);
    r.Method("Instagram", &GameController::Instagram);
    r.Method("ShowReviveCanvas", &GameController::ShowReviveCanvas);
    r.Method("Revive", &GameController::Revive);
    r.Method("DismissRevive", &GameController::DismissRevive);
}

void GameController::Awake() {
    TakeSlot();
    gameSceneLoaded = true;
    doNotInitialize = false;
    // The time scale is global, so a round that ended slowed or stopped must not hand that on to
    // this one.
    Time::SetTimeScale(1.0f);
    if (GameObject* start = startCanvas.get()) start->SetActive(true);
    links = OutboundLinks::Load(Engine::instance->assetsRoot());
    ShowStorageNotice();
    if (Text* t = levelText.get())
        t->text = StringTable::Tr("Level {}", ScoreManager::StoredLevel());
}

void GameController::ShowStorageNotice() {
    StoredSettings& settings = Engine::instance->settings();
    // Recorded before the early return below, so a scene without a notice object does not make
    // Update call this again every frame.
    shownNoticeRevision_ = settings.noticeRevision();
    const std::string& notice = settings.notice();
    GameObject* go = storageNotice.get();
    if (!go) return;
    if (Text* t = go->GetComponent<Text>(); t && !notice.empty()) t->text = notice;
    // An empty notice means there is nothing to report, and hides the object.
    if (go->activeSelf() != !notice.empty()) go->SetActive(!notice.empty());
}

void GameController::Update() {
    // The store is polled by revision number, so the text is touched only after a change.
    if (Engine::instance->settings().noticeRevision() != shownNoticeRevision_) ShowStorageNotice();
}

void GameController::OnDestroy() {
    LeaveSlot();
}

void GameController::Start() {
    if (instance) instance->OnGameSceneLoaded.Invoke();
    Tessaly::ShowCrossPromo();
    Tessaly::ShowGDPRBanner();
}

// The argument is ignored: pausing and resuming both count as a sign that another app came up.
void GameController::OnApplicationPause(bool) {
    launchedApp = true;
}

void GameController::Play() {
    if (PlayManager* pm = PlayManager::instance) pm->StartGame();
    if (GameObject* canvas = gameCanvas.get()) {
        // Activated before its animator is asked to play the entrance.
        canvas->SetActive(true);
        if (Animator* a = canvas->GetComponent<Animator>()) a->Play("Show");
    }
    // Takes down the cross promotion that Start put up.
    Tessaly::HideCrossPromo();
    if (ScoreManager* score = ScoreManager::instance) score->StartGame();
    Click(VibrationType::Selection);
}

void GameController::Click(VibrationType type) {
    if (SoundManager* s = SoundManager::instance) s->PlaySound(s->click, 1.0f);
    if (VibrationManager* v = VibrationManager::instance) v->Vibrate(type);
}

void GameController::Restart(const std::string& sceneName, float delay, bool showAd) {
    // The routine runs on the live controller, so a stale one cannot strand the reload.
    GameController* live = instance ? instance : this;
    live->StartRoutine(ChangeSceneWithDelay(sceneName, delay, showAd));
    // Created at once, so the fade covers the delay before the load.
    if (fadeOutCanvasTemplate) Object::Instantiate(fadeOutCanvasTemplate.get());
}

// The name is taken by value because the routine outlives the call, and a reference could dangle
// after the wait.
Routine GameController::ChangeSceneWithDelay(std::string sceneName, float delay, bool showAd) {
    // Real time, so the reload comes even when the time scale is 0.
    co_await WaitForSecondsRealtime{delay};
    Engine::instance->scenes().LoadScene(sceneName, LoadSceneMode::Single);
    if (showAd) {
        if (AdManager* ads = AdManager::instance) {
            // Raised first, so the ad call already sees the finished round counted.
            ads->roundsSinceLastAd += 1;
            ads->ShowInterstitialAd();
        }
    }
}

void GameController::GameOver() {
    StartRoutine(GameOverRoutine());
}

Routine GameController::GameOverRoutine() {
    // Scaled time here, then 0.3 s of real time in Restart: at normal speed the scene reloads
    // about 2.3 s after the call.
    co_await WaitForSeconds{2.0f};
    Restart("Game Scene", 0.3f, true);
}

void GameController::Skip() {
    AdManager* ads = AdManager::instance;
    if (!ads) return;
    // Cleared before adding, so tapping skip repeatedly leaves one listener and one reward raises
    // the level once.
    ads->OnRewardedComplete.RemoveAllListeners();
    ads->OnRewardedComplete.AddListener(this, &GameController::SkipLevelComplete);
    ads->ShowRewardedAd();
}

void GameController::SkipLevelComplete() {
    {
        // The skip's analytics row and the raised level are one commit.
        StoredSettings::Batch batch(Engine::instance->settings());
        // Called before LevelComplete, while the level is still the one being skipped.
        SDKManager::SkipLevel();
        if (ScoreManager* score = ScoreManager::instance) score->LevelComplete();
    }
    // Outside the block, so the batch has closed before the reload is set going. No interstitial
    // follows, as the player has just watched a rewarded ad.
    Restart("Game Scene", 0.3f, false);
}

void GameController::ShowReviveCanvas() {
    Log::Info("Show revive canvas");
    if (reviveCanvasTemplate) Object::Instantiate(reviveCanvasTemplate.get());
}

void GameController::Revive() {
    Log::Info("revive");
    AdManager* ads = AdManager::instance;
    if (!ads) return;
    if (PlayManager* pm = PlayManager::instance)
        ads->OnRewardedComplete.AddListener(pm, &PlayManager::Revive);
    ads->ShowRewardedAd();
}

// Declining ends the round through PlayManager, not through this class's own GameOver.
void GameController::DismissRevive() {
    Log::Info("dismiss revive");
    if (PlayManager* pm = PlayManager::instance) pm->GameOver();
}

void GameController::OpenSettings() {
    GameController* live = instance ? instance : this;
    if (settingsCanvasTemplate) {
        // Kept on the live controller, which is where CloseSettings looks for the canvas to
        // destroy.
        live->settingsCanvas = Object::Instantiate(settingsCanvasTemplate.get());
    }
    Click();
}

void GameController::CloseSettings() {
    GameController* live = instance ? instance : this;
    if (GameObject* start = live->startCanvas.get()) start->SetActive(true);
    if (GameObject* settings = live->settingsCanvas.get()) Object::Destroy(settings);
    Click();
}

void GameController::ToggleSettings(Button* button) {
    if (!button) {
        Log::Warning("ToggleSettings: no button given");
        return;
    }
    StoredSettings& settings = Engine::instance->settings();
    const std::string& key = button->gameObject()->name();
    // The stored switch is read and its opposite written: on gives 0, off gives 1. Keys other than
    // sound and vibration are stored with no further effect here.
    int value = StoredFlags::SwitchOn(settings, key) ? 0 : 1;
    settings.SetInt(key, value);
    if (key == SettingKeys::kSound) {
        soundOn = value == 1;
        if (SoundManager* s = SoundManager::instance) {
            if (soundOn) {
                s->InitializeSound();
            } else {
                s->DisableSound();
            }
        }
    } else if (key == SettingKeys::kVibrate) {
        vibrateOn = value == 1;
        if (VibrationManager* v = VibrationManager::instance) {
            if (vibrateOn) {
                v->InitializeHaptics();
            } else {
                v->DisableVibrations();
            }
        }
    }
    // Comes after the switch, so turning sound or vibration on is confirmed by the click itself,
    // while turning one off already mutes it.
    Click();
}

void GameController::FactoryReset() {
    Engine::instance->settings().DeleteAll();
    Scene* active = Engine::instance->scenes().GetActiveScene();
    // Reloads the current scene, or build index 1 if there is no active scene or it has no build
    // index.
    int index = active && active->buildIndex() >= 0 ? active->buildIndex() : 1;
    Engine::instance->scenes().LoadScene(index, LoadSceneMode::Single);
}

void GameController::OpenLink(const std::string& link) {
    // The link arrives as an argument from a caller, so it must pass the allow check before it
    // reaches the system.
    if (!OutboundLinks::IsAllowed(link)) {
        Log::Warning("OpenLink: refusing \"" + link + "\"");
        return;
    }
    Application::OpenURL(link);
}

void GameController::Rate() {
    Click();
    if (!links.googlePlayLink.empty()) Application::OpenURL(links.googlePlayLink);
}

void GameController::ShowLeaderboard() {
    Click();
}

void GameController::Privacy() {
    Tessaly::ShowGDPRSettings();
}

void GameController::Facebook() {
    Engine::instance->settings().SetInt(SettingKeys::kFacebook, 1);
    if (!links.facebookAppLink.empty()) Application::OpenURL(links.facebookAppLink);
    GameController* live = instance ? instance : this;
    // CheckApp waits before it reads launchedApp, so the reset on the next line still comes in
    // time. Only a pause notice after that reset counts as the app having opened.
    live->StartRoutine(CheckApp(links.facebookWebLink));
    live->launchedApp = false;
}

void GameController::Instagram() {
    Engine::instance->settings().SetInt(SettingKeys::kInstagram, 1);
    if (!links.instagramAppLink.empty()) Application::OpenURL(links.instagramAppLink);
    GameController* live = instance ? instance : this;
    // Same sequence as in Facebook: try the app, start the check, then clear the flag.
    live->StartRoutine(CheckApp(links.instagramWebLink));
    live->launchedApp = false;
}

Routine GameController::CheckApp(std::string webURL) {
    co_await WaitForSeconds{0.2f};
    // Runs on the live controller, whose flag the pause notice set.
    GameController* live = instance ? instance : this;
    // A pause notice within the 0.2 s means the app took over and the web page is not needed.
    // Without one, as when the app is not installed, the page opens instead.
    if (!live->launchedApp && !webURL.empty()) Application::OpenURL(webURL);
}

}  // namespace pg
