/*
 * Runs the start-up steps in a fixed order and ends by loading scene 1. Start writes the first-run
 * defaults before it reads any switch, so the flags it raises on GameController come from settled
 * values. InitializeABTest sets PlayManager::balancing and the advert pacing ahead of the load,
 * since PlayManager::Awake already reads balancing.
 */
#include "flow/InitializationManager.h"

#include <string>

#include "ads/AdManager.h"
#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "flow/StoredFlags.h"
#include "platform/core/Application.h"
#include "platform/core/Reflector.h"
#include "platform/haptics/Haptics.h"
#include "platform/publisher/Tessaly.h"

namespace pg {

int InitializationManager::startLevel = 0;

void InitializationManager::Reflect(Reflector<InitializationManager>& r) {
    r.Field("persistentObjects", &InitializationManager::persistentObjects);
    r.Field("testManagerTemplate", &InitializationManager::testManagerTemplate);
}

void InitializationManager::Start() {
    StoredSettings& settings = Engine::instance->settings();
    Log::Info("*** start (initialization manager)");
    if (!StoredFlags::MarkerSet(settings, SettingKeys::kFirstTime)) {
        FirstTimeSetup();
    } else if (AdManager* ads = AdManager::instance) {
        // The very first run goes without adverts: the component stays as the scene left it.
        ads->SetEnabled(true);
    }
    Log::Info("*** Initialize");
    InitializeABTest();

    // These lines only raise the static flags. A switch stored as off leaves the flag at whatever
    // value it already had.
    if (StoredFlags::SwitchOn(settings, SettingKeys::kSound)) GameController::soundOn = true;
    if (StoredFlags::SwitchOn(settings, SettingKeys::kVibrate)) GameController::vibrateOn = true;
    if (StoredFlags::SwitchOn(settings, SettingKeys::kAllowVibration))
        GameController::allowVibration = true;

    // Has to precede the scene load below: Single mode replaces the current scene, and objects not
    // marked here would go with it. Empty references are skipped.
    for (const Ref<GameObject>& o : persistentObjects) {
        if (GameObject* go = o.get()) Object::DontDestroyOnLoad(go);
    }
    if (VibrationManager* v = VibrationManager::instance) v->Initialize();
    if (SoundManager* s = SoundManager::instance) s->Initialize();

    if (StoredFlags::MarkerSet(settings, SettingKeys::kTestApp) && testManagerTemplate)
        Object::Instantiate(testManagerTemplate.get());

    if (startLevel > 0) {
        // After the first-run defaults, which would put it back to 1.
        settings.SetInt(SettingKeys::kLevel, startLevel);
        Log::Info("*** starting at level " + std::to_string(startLevel));
        // The override is used up here, so another start-up in the same process keeps the stored
        // level.
        startLevel = 0;
    }
    Engine::instance->scenes().LoadScene(1, LoadSceneMode::Single);
}

void InitializationManager::FirstTimeSetup() {
    StoredSettings& settings = Engine::instance->settings();
    Log::Info("*** first time");
    // One commit: a run killed half-way must find "First Time" absent and start over.
    StoredSettings::Batch batch(settings);
    settings.SetInt(SettingKeys::kFirstTime, 1);
    // The version string itself serves as the key.
    settings.SetInt(Application::version(), 1);
    settings.SetInt(SettingKeys::kSound, 1);
    settings.SetInt(SettingKeys::kLevel, 1);
    Log::Info("*** Initialize vibration");
    Haptics* haptics = Haptics::Get();
    // A device without vibration gets neither key written, rather than a stored 0.
    if (haptics && haptics->DeviceCanVibrate()) {
        // Haptics start off, and without the switch, until the player asks for them.
        settings.SetInt(SettingKeys::kAllowVibration, 0);
        settings.SetInt(SettingKeys::kVibrate, 0);
    }
}

void InitializationManager::InitializeABTest() {
    Log::Info("*** InitializeABTest");
    std::optional<std::string> cohort = Tessaly::GetPlayerCohort();
    Log::Info("*** got cohort: " + cohort.value_or(""));
    // Balancing is turned off by one cohort only; a player with no cohort, or with another one,
    // keeps it on.
    PlayManager::balancing = !(cohort && *cohort == kNoBalancing);

    // The defaults 30, 30, 3 stand for a missing or unlisted cohort. LowFrequency passes 45, 45, 3
    // and HighFrequency 30, 30, 1.
    int first = 30, between = 30, games = 3;
    if (cohort && *cohort == kLowFrequency) {
        first = 45;
        between = 45;
        games = 3;
    } else if (cohort && *cohort == kHighFrequency) {
        games = 1;
    }
    Tessaly::SetInterstitialAdsDisplayConditions(first, between, games, -1);
}

}  // namespace pg
