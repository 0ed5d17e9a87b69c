/*
 * Plays one controller state at a time. Play picks the state and binds its clip to the object;
 * each Update passes the frame's time to Advance, which applies the sampled values and then fires
 * the events between the old and new time. The play time isn't wrapped when a clip loops.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pg {

std::string Animator::Owner() const {
    return "Animator on '" + name() + "'";
}

bool Animator::HasState(const std::string& state) const {
    return controller && controller->Find(state);
}

// The old state's name must be cleared, because OnEnable enters the default state only when no
// state is set.
void Animator::SetController(AnimatorControllerRef c) {
    controller = std::move(c);
    state_.clear();
    current_ = nullptr;
    playing_ = nullptr;
    sampler_.Reset();
    if (isActiveAndEnabled()) OnEnable();
}

void Animator::Play(const std::string& state) {
    Play(state, 0.0f);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (!controller) {
        Log::Warning(Owner() + ": cannot play \"" + state + "\" without a controller");
        return;
    }
    const AnimatorState* s = controller->Find(state);
    if (!s) {
        Log::Warning(Owner() + ": no state named \"" + state + "\" in " + controller->source);
        return;
    }
    playing_ = controller;
    current_ = s;
    state_ = s->name;
    float length = s->clip ? s->clip->length : 0.0f;
    time_ = std::max(0.0f, normalizedTime) * length;
    // Marks the start time as not yet passed, so the first Advance also fires events lying exactly
    // on it.
    fresh_ = true;
    ++generation_;
    sampler_.Bind(s->clip, gameObject(), Owner());
}

float Animator::normalizedTime() const {
    if (!current_ || !current_->clip) return 0.0f;
    float length = current_->clip->length;
    return length > 0.0f ? static_cast<float>(time_ / length) : 1.0f;
}

// Enabling the component again resumes the current state rather than restarting it.
void Animator::OnEnable() {
    if (state_.empty() && controller && !controller->defaultState.empty()) {
        Play(controller->defaultState);
    }
}

void Animator::Update() {
    Advance(updateMode == UpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Advance(float dt) {
    if (!current_ || !current_->clip) return;
    const AnimationClip& clip = *current_->clip;
    // Both speeds multiply, and a negative product counts as zero, so time never runs backwards.
    double step = std::max(0.0, static_cast<double>(dt) * speed * current_->speed);
    double from = time_;
    double to = from + step;
    bool loop = clip.loop && clip.length > 0.0f;
    if (!loop) to = std::min(to, static_cast<double>(clip.length));
    time_ = to;
    // Values first, so that an event handler sees the pose of its moment.
    sampler_.Apply(loop ? static_cast<float>(std::fmod(to, clip.length)) : static_cast<float>(to));
    bool includeFrom = fresh_;
    fresh_ = false;
    // A handler may call Play, which raises generation_; the check then fails for the old state's
    // remaining events.
    uint64_t generation = generation_;
    sampler_.FireEvents(from, to, includeFrom,
                        [&] { return generation_ == generation && isActiveAndEnabled(); });
}

}  // namespace pg
