/*
 * Clicks the play button once StartGesture reports an owned press held beyond the limit.
 */
#include "ui/HoldStartListener.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"
#include "ui/StartGesture.h"

namespace pg {

void HoldStartListener::Reflect(Reflector<HoldStartListener>& r) {
    r.Field("timePressed", &HoldStartListener::timePressed);
    r.Field("playButton", &HoldStartListener::playButton);
}

void HoldStartListener::Update() {
    // Must come before heldSeconds(), which reads the ownership and press time set here.
    gesture_.Follow(this);
    timePressed = static_cast<float>(gesture_.heldSeconds());
    if (gesture_.owned() && timePressed > kHoldSeconds) {
        if (Button* b = playButton.get()) b->onClick.Invoke();
    }
}

}  // namespace pg
