/*
 * Keeps one state per name, each with its own clip, time and speed, and moves the playing one
 * forward on every Update. PlayClip and Play hand a state to Begin, which silences the others and
 * binds the sampler. Update then advances the time, applies the clip's values and fires the events
 * passed, in that order. Clips find their state through StateOf, which adds one on first use,
 * while GetState only looks up.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace pg {

void ClipPlayer::Awake() {
    if (clip) StateOf(clip);
    for (const auto& c : clips) {
        if (c) StateOf(c);
    }
}

void ClipPlayer::OnEnable() {
    if (playAutomatically && clip) PlayClip();
}

ClipPlayer::ClipState* ClipPlayer::StateOf(const AnimationClipRef& c) {
    if (!c) return nullptr;
    for (auto& s : states_) {
        if (s->clip == c) return s.get();
    }
    // Another clip object with a known name takes over that state, so names stay unique and time
    // and speed carry on. Begin sees that the sampler holds the older clip and binds again.
    for (auto& s : states_) {
        if (s->name == c->name) {
            s->clip = c;
            return s.get();
        }
    }
    states_.push_back(std::make_unique<ClipState>());
    states_.back()->name = c->name;
    states_.back()->clip = c;
    return states_.back().get();
}

ClipPlayer::ClipState* ClipPlayer::GetState(const std::string& name) {
    for (auto& s : states_) {
        if (s->name == name) return s.get();
    }
    return nullptr;
}

// StateOf may add a state, so even the const getters can grow states_; a state made this way
// reports time 0 and speed 1.
const ClipPlayer::ClipState* ClipPlayer::CurrentState() const {
    return clip ? const_cast<ClipPlayer*>(this)->StateOf(clip) : nullptr;
}

void ClipPlayer::AddClip(const AnimationClipRef& added, const std::string& name) {
    if (!added) return;
    if (ClipState* s = GetState(name)) {
        s->clip = added;
        s->sampler.Reset();
        return;
    }
    states_.push_back(std::make_unique<ClipState>());
    states_.back()->name = name;
    states_.back()->clip = added;
}

void ClipPlayer::Begin(ClipState& s) {
    for (auto& other : states_) {
        if (other.get() != &s) other->playing = false;
    }
    // Only a finished one-shot clip rewinds. With length 2, a time of 2 restarts at 0, while a
    // clip interrupted at 1.5 by another resumes at 1.5.
    if (!s.clip->loop && s.time >= s.clip->length) s.time = 0.0;
    // Playing a clip that already runs leaves fresh alone, so an event at its current time does
    // not fire twice.
    if (!s.playing) s.fresh = true;
    s.playing = true;
    if (s.sampler.clip() != s.clip)
        s.sampler.Bind(s.clip, gameObject(), "ClipPlayer on '" + name() + "'");
}

bool ClipPlayer::PlayClip() {
    ClipState* s = StateOf(clip);
    if (!s) return false;
    Begin(*s);
    return true;
}

bool ClipPlayer::Play(const std::string& stateName) {
    ClipState* s = GetState(stateName);
    if (!s) {
        Log::Warning("ClipPlayer on '" + name() + "': no clip named \"" + stateName + "\"");
        return false;
    }
    clip = s->clip;
    Begin(*s);
    return true;
}

void ClipPlayer::Stop() {
    for (auto& s : states_) {
        s->playing = false;
        s->time = 0.0;
    }
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->playing; });
}

bool ClipPlayer::IsPlaying(const std::string& stateName) const {
    for (const auto& s : states_) {
        if (s->name == stateName) return s->playing;
    }
    return false;
}

float ClipPlayer::time() const {
    const ClipState* s = CurrentState();
    return s ? static_cast<float>(s->time) : 0.0f;
}

void ClipPlayer::SetTime(float seconds) {
    if (ClipState* s = StateOf(clip)) {
        s->time = std::max(0.0f, seconds);
        s->fresh = true;  // a jump is a new start: events at the new time fire
    }
}

float ClipPlayer::speed() const {
    const ClipState* s = CurrentState();
    return s ? s->speed : 0.0f;
}

void ClipPlayer::SetSpeed(float value) {
    if (ClipState* s = StateOf(clip)) s->speed = value;
}

float ClipPlayer::length() const {
    return clip ? clip->length : 0.0f;
}

void ClipPlayer::Update() {
    float dt = Time::deltaTime();
    for (auto& owned : states_) {
        ClipState& s = *owned;
        if (!s.playing) continue;
        const AnimationClip& c = *s.clip;
        double from = s.time;
        // The step is clamped at 0, so a negative speed holds the clip still.
        double to = from + std::max(0.0, static_cast<double>(dt) * s.speed);
        bool loop = c.loop && c.length > 0.0f;
        if (!loop) to = std::min(to, static_cast<double>(c.length));
        s.time = to;
        // s.time stays unwrapped because FireEvents counts passes from it; only the sampled time
        // wraps. With length 2, a time of 5 samples at 1.
        s.sampler.Apply(loop ? static_cast<float>(std::fmod(to, c.length))
                             : static_cast<float>(to));
        bool includeFrom = s.fresh;
        // Cleared before the events fire, so a handler that calls SetTime can set it again for the
        // next frame.
        s.fresh = false;
        ClipState* self = &s;
        s.sampler.FireEvents(from, to, includeFrom,
                             [&] { return self->playing && isActiveAndEnabled(); });
        // Tests s.time, not to: a handler may have jumped back with SetTime, and the clip then
        // plays on.
        if (!loop && s.time >= c.length) s.playing = false;
    }
}

}  // namespace pg
