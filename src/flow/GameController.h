#pragma once
#include <string>

#include "flow/OutboundLinks.h"
#include "platform/core/Core.h"
#include "platform/core/Slot.h"
#include "platform/haptics/VibrationType.h"

namespace pg {

class Button;
class Text;

// The shell of the game scene: start screen, in-game interface, settings, the reloads of the
// game scene with their adverts, the skip and revive flows, and the outbound links. A fresh
// one comes with every load of the game scene; the static flags live for the whole run.
class GameController : public Component, public Slot<GameController> {
    PG_COMPONENT(GameController)
public:
    static void Reflect(Reflector<GameController>& r);

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void Play();
    void GameOver();
    void Restart(const std::string& sceneName = "Game Scene", float delay = 0.3f,
                 bool showAd = true);
    void Skip();
    void OpenSettings();
    void CloseSettings();
    // The button's object name is the stored key it flips.
    void ToggleSettings(Button* button);
    void FactoryReset();
    void OpenLink(const std::string& link);
    void Rate();
    void ShowLeaderboard();
    void Privacy();
    void Facebook();
    void Instagram();
    void ShowReviveCanvas();
    void Revive();
    void DismissRevive();

    bool doNotInitialize = false;
    TemplateRef fadeOutCanvasTemplate;
    TemplateRef settingsCanvasTemplate;
    TemplateRef reviveCanvasTemplate;
    Ref<GameObject> gameCanvas;
    Ref<GameObject> startCanvas;
    Ref<GameObject> settingsCanvas;
    // Shown on the start screen, with the store's notice, while progress is not being saved
    // (from the start, or since a write the store did not take); gone once it is again.
    Ref<GameObject> storageNotice;
    // The start screen's "Level N": a player sees where a tap will take them.
    Ref<Text> levelText;
    static bool soundOn;
    static bool isIphone;
    static bool vibrateOn;
    static bool isIphoneXOrHigher;
    static bool allowVibration;
    static bool gameSceneLoaded;
    bool launchedApp = false;
    // Fixed in the build: read from the assets, never from scene data.
    OutboundLinks links;
    EventList OnGameSceneLoaded;

private:
    void ShowStorageNotice();
    int shownNoticeRevision_ = -1;
    void Click(VibrationType type = VibrationType::Selection);
    void RestartDefault() { Restart(); }
    void SkipLevelComplete();
    Routine ChangeSceneWithDelay(std::string sceneName, float delay, bool showAd);
    Routine GameOverRoutine();
    Routine CheckApp(std::string webURL);
};

}  // namespace pg
