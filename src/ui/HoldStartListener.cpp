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
    if (Input::GetPointerUp()) timePressed = 0.0f;
    if (!Input::GetPointer()) return;
    timePressed += Time::deltaTime();
    if (timePressed > kHoldSeconds && !StartGesture::TakenElsewhere(this)) {
        if (Button* b = playButton.get()) b->onClick.Invoke();
    }
}

}  // namespace pg
