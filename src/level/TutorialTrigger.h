#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Animator;
class Collider;

// A tutorial prompt on a trigger volume: shows a canvas that demonstrates a gesture, may slow
// or freeze the game meanwhile, and goes once the player taps or moves the head into it.
class TutorialTrigger : public Component {
    PG_COMPONENT(TutorialTrigger)
public:
    enum class InputAction { Click = 0, MoveHead = 1 };
    PG_ENUM_NAMES(InputAction, InputAction::Click, InputAction::MoveHead)

    static void Reflect(Reflector<TutorialTrigger>& r);

    static constexpr float kSlowTimeScale = 0.1f;
    static constexpr float kSlowFixedStep = 0.008333334f;
    static constexpr float kFixedStep = 0.016666668f;

    TemplateRef canvasTemplate;
    bool showOnStart = false;
    InputAction action = InputAction::Click;
    bool ignoreIfCompleteEarly = false;
    bool sloMo = false;
    bool freezeTime = false;
    Ref<GameObject> canvas;
    Ref<Animator> canvasAnimator;
    float showDelay = 0.0f;
    float completionDelay = 0.2f;
    Ref<Collider> headCollider;
    const std::string animationName = "Move Head";

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    Routine Show();
    void Complete();

private:
    // An end card came up: the prompt goes without its answer.
    void GiveWay();

    bool completed_ = false;
    // One prompt a trigger: every body part of a character enters the volume.
    bool shown_ = false;
};

}  // namespace pg
