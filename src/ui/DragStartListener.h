#pragma once
#include "platform/core/Core.h"
#include "ui/StartGesture.h"

namespace pg {

class Button;

// Starts the game from the start screen by a sideways drag of more than 50 px or a hold of
// more than half a second (real time), as if the play button had been clicked.
class DragStartListener : public Component {
    PG_COMPONENT(DragStartListener)
public:
    static constexpr float kDragPixels = 50.0f;
    static constexpr float kHoldSeconds = 0.5f;

    static void Reflect(Reflector<DragStartListener>& r);

    void Update() override;
    void OnDisable() override { gesture_ = {}; }

    float initialTouchPosX = 0.0f;
    float finalTouchPosX = 0.0f;
    float timePressed = 0.0f;
    Ref<Button> playButton;

private:
    void Fire();

    StartGesture gesture_;
};

}  // namespace pg
