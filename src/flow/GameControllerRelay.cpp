/*
 * Forwards button clicks to whichever GameController is live at the moment of the click. Reflect
 * publishes the handlers by name, and each handler passes a small lambda to OnLive, which reads
 * GameController::instance and either runs the lambda at once or logs a warning and drops the
 * click. No pointer is cached between clicks, so each one follows what the instance holds then.
 * What a click leads to is decided in the controller.
 */
#include "flow/GameControllerRelay.h"

#include "flow/GameController.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"

namespace pg {

namespace {

// Handlers need no null check of their own, because fn receives a reference and runs only when an
// instance exists. The call is synchronous: fn is neither stored nor run later.
template <class Fn>
void OnLive(Fn&& fn) {
    if (GameController* gc = GameController::instance) {
        fn(*gc);
    } else {
        Log::Warning("no game controller in the scene for this button");
    }
}

}  // namespace

void GameControllerRelay::Reflect(Reflector<GameControllerRelay>& r) {
    r.Method("Play", &GameControllerRelay::Play);
    r.Method("OpenSettings", &GameControllerRelay::OpenSettings);
    r.Method("CloseSettings", &GameControllerRelay::CloseSettings);
    r.Method("ToggleSettings", &GameControllerRelay::ToggleSettings);
    r.Method("FactoryReset", &GameControllerRelay::FactoryReset);
    r.Method("OpenLink", &GameControllerRelay::OpenLink);
    r.Method("Rate", &GameControllerRelay::Rate);
    r.Method("ShowLeaderboard", &GameControllerRelay::ShowLeaderboard);
    r.Method("Privacy", &GameControllerRelay::Privacy);
    r.Method("Facebook", &GameControllerRelay::Facebook);
    r.Method("Instagram", &GameControllerRelay::Instagram);
    r.Method("Revive", &GameControllerRelay::Revive);
    r.Method("DismissRevive", &GameControllerRelay::DismissRevive);
}

void GameControllerRelay::Play() {
    OnLive([](GameController& gc) { gc.Play(); });
}
void GameControllerRelay::OpenSettings() {
    OnLive([](GameController& gc) { gc.OpenSettings(); });
}
void GameControllerRelay::CloseSettings() {
    OnLive([](GameController& gc) { gc.CloseSettings(); });
}
void GameControllerRelay::ToggleSettings(Button* button) {
    OnLive([button](GameController& gc) { gc.ToggleSettings(button); });
}
void GameControllerRelay::FactoryReset() {
    OnLive([](GameController& gc) { gc.FactoryReset(); });
}
void GameControllerRelay::OpenLink(std::string link) {
    // Capturing by reference relies on OnLive running the lambda before it returns, while the
    // parameter is still alive; a deferred call would need its own copy.
    OnLive([&link](GameController& gc) { gc.OpenLink(link); });
}
void GameControllerRelay::Rate() {
    OnLive([](GameController& gc) { gc.Rate(); });
}
void GameControllerRelay::ShowLeaderboard() {
    OnLive([](GameController& gc) { gc.ShowLeaderboard(); });
}
void GameControllerRelay::Privacy() {
    OnLive([](GameController& gc) { gc.Privacy(); });
}
void GameControllerRelay::Facebook() {
    OnLive([](GameController& gc) { gc.Facebook(); });
}
void GameControllerRelay::Instagram() {
    OnLive([](GameController& gc) { gc.Instagram(); });
}
void GameControllerRelay::Revive() {
    OnLive([](GameController& gc) { gc.Revive(); });
}
void GameControllerRelay::DismissRevive() {
    OnLive([](GameController& gc) { gc.DismissRevive(); });
}

}  // namespace pg
