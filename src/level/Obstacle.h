#pragma once
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Core.h"

namespace pg {

class ClipPlayer;

// An animated obstacle: its clip, start point and speed may be drawn at random so that a row
// of copies does not swing in step, and it may wait, stopped, until a character arrives.
class Obstacle : public Component {
    PG_COMPONENT(Obstacle)
public:
    static void Reflect(Reflector<Obstacle>& r);

    bool animateOnTrigger = false;
    float animationStartPercentage = 0.0f;
    float animationSpeed = 1.0f;
    bool randomStartTime = false;
    bool randomAnimationSpeed = false;
    float minRandomSpeed = 1.0f;
    float maxRandomSpeed = 1.0f;
    bool randomizeAnimation = false;
    std::vector<AnimationClipRef> clips;
    Ref<ClipPlayer> anim;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider* other) override;

    void Pause();
    void Resume();

private:
    void Rewind();
};

}  // namespace pg
