#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Ref.h"

namespace pg {

class Component;
class GameObject;

// One clip bound to the objects it animates under a root object: applies the clip's values
// at a time and fires its events over a stretch of time. Binding happens once per play;
// a target that goes away later is skipped, never followed.
class ClipSampler {
public:
    // owner names the player in log lines ("Animator on 'Star'").
    void Bind(const AnimationClipRef& clip, GameObject* root, std::string owner);
    void Reset() { *this = ClipSampler(); }
    const AnimationClipRef& clip() const { return clip_; }

    void Apply(float clipTime);
    // Fires the events whose times fall in (from, to] of unwrapped play time, or [from, to]
    // when includeFrom; a looping clip fires each pass's events in turn. Stops as soon as
    // keepGoing says no (a handler changed the state or switched the player off).
    void FireEvents(double from, double to, bool includeFrom,
                    const std::function<bool()>& keepGoing);

private:
    struct Binding {
        const AnimationTrack* track = nullptr;
        Ref<GameObject> object;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
    };
    void Fire(const AnimationEvent& e);

    AnimationClipRef clip_;
    Ref<GameObject> root_;
    std::string owner_;
    std::vector<Binding> bindings_;
    std::vector<std::string> warned_;  // events without a receiver, reported once
};

}  // namespace pg
