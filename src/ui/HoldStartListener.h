#pragma once
#include "platform/core/Core.h"
#include "ui/StartGesture.h"

namespace pg {

class Button;

// Starts the game from the start screen by holding the pointer down for more than 0.3 s
// anywhere (real time), as if the play button had been clicked.
class HoldStartListener : public Component {
    PG_COMPONENT(HoldStartListener)
public:
    static constexpr float kHoldSeconds = 0.3f;

    static void Reflect(Reflector<HoldStartListener>& r);

    void Update() override;
    void OnDisable() override { gesture_ = {}; }

    float timePressed = 0.0f;
    Ref<Button> playButton;

private:
    StartGesture gesture_;
};

}  // namespace pg
