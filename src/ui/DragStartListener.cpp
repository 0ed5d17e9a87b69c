/*
 * Feeds the pointer to the shared StartGesture each frame, then clicks the play button once an
 * owned press has travelled or lasted beyond its limit.
 */
#include "ui/DragStartListener.h"

#include <cmath>

#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"
#include "ui/StartGesture.h"

namespace pg {

void DragStartListener::Reflect(Reflector<DragStartListener>& r) {
    r.Field("initialTouchPosX", &DragStartListener::initialTouchPosX);
    r.Field("finalTouchPosX", &DragStartListener::finalTouchPosX);
    r.Field("timePressed", &DragStartListener::timePressed);
    r.Field("playButton", &DragStartListener::playButton);
}

void DragStartListener::Fire() {
    if (!gesture_.owned()) return;
    // The list is expected to take the start screen, and this listener, away at once.
    if (Button* b = playButton.get()) b->onClick.Invoke();
}

void DragStartListener::Update() {
    gesture_.Follow(this);
    float x = Input::PointerPosition().x;
    if (Input::GetPointerDown()) initialTouchPosX = x;
    timePressed = static_cast<float>(gesture_.heldSeconds());
    if (!gesture_.owned()) return;
    finalTouchPosX = x;
    // Either direction counts: a press from x 100 to 49 travels 51 and fires, while exactly 50
    // does not.
    if (std::fabs(initialTouchPosX - finalTouchPosX) > kDragPixels) Fire();
    // If the first Fire disabled this listener, OnDisable has cleared gesture_, so this call ends
    // at Fire's owned() check.
    if (timePressed > kHoldSeconds) Fire();
}

}  // namespace pg
