/*
 * Counts a timer down in fixed steps and shows what is left as an image fill and a whole number.
 * When time drops below zero, Hide stops the count and tells one receiver. ResetTimer starts it
 * again from the length that Awake saved.
 */
#include "ads/Countdown.h"

#include <cmath>
#include <string>

#include "ads/AdManager.h"
#include "ads/ReviveCanvas.h"
#include "ads/SkipButton.h"
#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace pg {

void Countdown::Reflect(Reflector<Countdown>& r) {
    r.Field("time", &Countdown::time);
    r.Field("startDelay", &Countdown::startDelay);
    r.Field("animator", &Countdown::animator);
    r.Field("timerImage", &Countdown::timerImage);
    r.Field("timerText", &Countdown::timerText);
    r.Field("reviveScript", &Countdown::reviveScript);
    r.Field("skipScript", &Countdown::skipScript);
    r.Method("Hide", &Countdown::Hide);
    r.Method("ResetTimer", &Countdown::ResetTimer);
}

void Countdown::Awake() {
    // Saved before the delay is added: with time 5 and startDelay 1 the count runs from 6, but the
    // fill is measured against 5.
    initialTime = time;
    time = time + startDelay;
}

void Countdown::FixedUpdate() {
    if (timeUp) return;
    time -= Time::deltaTime();
    Refresh();
    if (time < 0.0f) Hide();
}

void Countdown::Refresh() {
    // A zero length would divide by zero; it reads as an empty timer.
    if (Image* img = timerImage.get())
        img->SetFillAmount(initialTime > 0.0f ? time / initialTime : 0.0f);
    if (Text* label = timerText.get()) {
        // Rounded up, so 0.3 seconds left still reads 1.
        int whole = static_cast<int>(std::ceil(time));
        label->text = std::to_string(whole);
    }
}

void Countdown::Hide() {
    // Set before the receiver is called, so a ResetTimer made from inside that call still restarts
    // the count.
    timeUp = true;
    if (ReviveCanvas* revive = reviveScript.get()) {
        revive->CountDownFinish();
    } else if (SkipButton* skip = skipScript.get()) {
        skip->CountDownFinish();
    } else if (Animator* a = animator.get()) {
        a->Play("Hide");
    }
}

void Countdown::ResetTimer() {
    time = initialTime + startDelay;
    Log::Info("time reset to: " + FormatAdSeconds(time));
    timeUp = false;
}

}  // namespace pg
