#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;
class Countdown;

// The skip offer: a level skip for a rewarded advert. Once pressed it never shows again in
// the attempt, whatever the advert's outcome.
class SkipButton : public Component {
    PG_COMPONENT(SkipButton)
public:
    static void Reflect(Reflector<SkipButton>& r);

    void Show();
    void Skip();
    void Dismiss();
    void CountDownFinish();
    // The attempt has ended: the offer hides and takes no more taps, whatever its countdown.
    void Close();
    void Disable();

    Ref<Animator> animator;
    Ref<GameObject> skipText;
    Ref<GameObject> skipImage;
    Ref<GameObject> loadingIcon;
    bool pressed = false;
    bool closed = false;
    Ref<Countdown> countdownScript;
};

}  // namespace pg
