#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;
class Image;
class ReviveCanvas;
class SkipButton;
class Text;

// The draining timer of an offer. It counts in the physics step, so it follows the time
// scale; switching the component off freezes it.
class Countdown : public Component {
    PG_COMPONENT(Countdown)
public:
    static void Reflect(Reflector<Countdown>& r);

    void Awake() override;
    void FixedUpdate() override;

    void Hide();
    void ResetTimer();

    float time = 0.0f;
    float startDelay = 0.0f;
    Ref<Animator> animator;
    Ref<Image> timerImage;
    Ref<Text> timerText;
    Ref<ReviveCanvas> reviveScript;
    Ref<SkipButton> skipScript;
    float initialTime = 0.0f;
    bool timeUp = false;

private:
    void Refresh();
};

}  // namespace pg
