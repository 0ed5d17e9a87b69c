#pragma once
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipSampler.h"
#include "platform/core/Component.h"
#include "platform/core/Reflector.h"

namespace pg {

// Plays the states of a controller on its object and the object's children. It ticks in
// Update, so game code sees this frame's animated values from LateUpdate on. UnscaledTime
// runs on real time, for interfaces that must move while the game is slowed or frozen.
class Animator : public Component {
    PG_COMPONENT(Animator)
public:
    enum class UpdateMode { Normal, UnscaledTime };
    PG_ENUM_NAMES(UpdateMode, UpdateMode::Normal, UpdateMode::UnscaledTime)

    AnimatorControllerRef controller;
    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1.0f;

    static void Reflect(Reflector<Animator>& r) {
        r.Field("controller", &Animator::controller);
        r.Field("updateMode", &Animator::updateMode);
        r.Field("speed", &Animator::speed);
        r.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    }

    // Enters the state from its start (or at normalizedTime of its clip), even when it is
    // the current state. An unknown state is logged and changes nothing.
    void Play(const std::string& state);
    void Play(const std::string& state, float normalizedTime);
    bool HasState(const std::string& state) const;

    const std::string& currentState() const { return state_; }
    // Play time over the clip's length: past 1 once a looping clip has gone round.
    float normalizedTime() const;
    double stateTime() const { return time_; }
    // Advances by dt seconds of the animator's own clock (the frame does this in Update).
    void Advance(float dt);

    void SetController(AnimatorControllerRef c);

    void OnEnable() override;
    void Update() override;

private:
    std::string Owner() const;

    std::string state_;
    const AnimatorState* current_ = nullptr;
    AnimatorControllerRef playing_;  // keeps current_ valid if the field is replaced
    ClipSampler sampler_;
    double time_ = 0.0;
    bool fresh_ = false;
    uint64_t generation_ = 0;
};

}  // namespace pg
