#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Button;

// Lets buttons inside a template reach the live GameController: a template cannot name an
// object of the scene it is copied into, so its click lists point here instead.
class GameControllerRelay : public Component {
    PG_COMPONENT(GameControllerRelay)
public:
    static void Reflect(Reflector<GameControllerRelay>& r);

    void Play();
    void OpenSettings();
    void CloseSettings();
    void ToggleSettings(Button* button);
    void FactoryReset();
    void OpenLink(std::string link);
    void Rate();
    void ShowLeaderboard();
    void Privacy();
    void Facebook();
    void Instagram();
    void Revive();
    void DismissRevive();
};

}  // namespace pg
