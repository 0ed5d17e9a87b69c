/*
 * Resolves a clip's tracks to live objects once, then writes sampled values to them and calls
 * event methods by name. Bind must come first: it fills the bindings that Apply walks and the clip
 * and root that FireEvents and Fire use. Objects and components are held as Ref handles and
 * checked at each use, so a target that has gone is passed over. Apply and FireEvents share no
 * time of their own; the caller passes it in.
 */
#include "platform/anim/ClipSampler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace pg {

namespace {
// A frame long enough to hold more passes than this only replays the same events.
constexpr int kMaxPassesPerStep = 64;
}  // namespace

// Starts from an empty binding list, so a null clip or root leaves Apply with nothing to do. A
// track that finds no target is dropped alone and the others still bind. warned_ is kept, so
// binding again does not repeat warnings about missing receivers; Reset clears it.
void ClipSampler::Bind(const AnimationClipRef& clip, GameObject* root, std::string owner) {
    clip_ = clip;
    root_ = root;
    owner_ = std::move(owner);
    bindings_.clear();
    if (!clip || !root) return;
    for (const auto& track : clip->tracks) {
        Transform* t = track.path.empty() ? root->transform() : root->transform()->Find(track.path);
        if (!t) {
            Log::Warning(owner_ + ": clip '" + clip->name + "' animates '" + track.path +
                         "', which is not a child; the track is skipped");
            continue;
        }
        Binding b;
        // Points into the clip's own track list, so that list must stay unchanged while the
        // binding is in use.
        b.track = &track;
        b.object = t->gameObject();
        if (track.target == TrackTarget::Field) {
            Component* found = nullptr;
            for (const auto& c : t->gameObject()->components()) {
                // The type name must match exactly, and the first such component on the object
                // wins.
                if (c->GetType().name == track.componentType) {
                    found = c.get();
                    break;
                }
            }
            if (!found) {
                Log::Warning(owner_ + ": clip '" + clip->name + "' animates " + track.property +
                             " but '" + t->name() + "' has no " + track.componentType +
                             "; the track is skipped");
                continue;
            }
            b.component = found;
            b.field = found->GetType().FindField(track.field);
            if (!b.field || !b.field->address || !b.field->type) continue;
        }
        bindings_.push_back(b);
    }
}

void ClipSampler::Apply(float clipTime) {
    for (const auto& b : bindings_) {
        GameObject* go = b.object.get();
        if (!go) continue;
        Vec4 v = b.track->Sample(clipTime);
        switch (b.track->target) {
            case TrackTarget::LocalPosition:
                go->transform()->SetLocalPosition(Vec3(v));
                break;
            case TrackTarget::LocalRotation:
                go->transform()->SetLocalEulerAngles(Vec3(v));
                break;
            case TrackTarget::LocalScale:
                go->transform()->SetLocalScale(Vec3(v));
                break;
            case TrackTarget::Active:
                // Active is sampled as a number and cut at 0.5: 0.6 is on, 0.5 is off. SetActive
                // is called only on a change, not on every frame.
                if (go->activeSelf() != (v.x > 0.5f)) go->SetActive(v.x > 0.5f);
                break;
            case TrackTarget::Field: {
                Component* c = b.component.get();
                if (!c) break;
                void* p = b.field->address(static_cast<Component*>(c));
                // The address is untyped, so the track's kind decides what is written there and
                // has to match the field's real type.
                switch (b.track->kind) {
                    case TrackKind::Float:
                        *static_cast<float*>(p) = v.x;
                        break;
                    case TrackKind::Vector2:
                        *static_cast<Vec2*>(p) = Vec2(v);
                        break;
                    case TrackKind::Vector3:
                        *static_cast<Vec3*>(p) = Vec3(v);
                        break;
                    case TrackKind::Color:
                        *static_cast<Color*>(p) = Color::FromVec4(v);
                        break;
                    case TrackKind::Bool:
                        *static_cast<bool*>(p) = v.x > 0.5f;
                        break;
                }
                break;
            }
        }
    }
}

void ClipSampler::Fire(const AnimationEvent& e) {
    GameObject* root = root_.get();
    if (!root) return;
    // Handlers may add or remove components; walk a snapshot of handles.
    std::vector<Ref<Component>> targets;
    for (const auto& c : root->components())
        targets.emplace_back(c.get());
    bool received = false;
    // Every component with the method gets the event, not just the first. A handle comes back null
    // when an earlier handler destroyed its component.
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c) continue;
        if (const MethodInfo* m = c->GetType().FindMethod(e.method)) {
            received = true;
            m->invoke(c, e.arg);
        }
    }
    if (!received && std::find(warned_.begin(), warned_.end(), e.method) == warned_.end()) {
        warned_.push_back(e.method);
        Log::Warning(owner_ + ": event " + e.method + " of clip '" + clip_->name +
                     "' has no receiver on '" + root->name() + "'");
    }
}

void ClipSampler::FireEvents(double from, double to, bool includeFrom,
                             const std::function<bool()>& keepGoing) {
    if (!clip_ || clip_->events.empty() || to < from) return;
    double length = clip_->length;
    bool loop = clip_->loop && length > 0.0;
    // Each pass shifts the event times by one length. With length 2, from 3.5 to 4.5 covers passes
    // 1 and 2: an event at 1.8 fires at 3.8, then one at 0.2 fires at 4.2.
    int firstPass = loop ? static_cast<int>(std::floor(from / length)) : 0;
    int lastPass = loop ? static_cast<int>(std::floor(to / length)) : 0;
    // Both ends count, so one call walks at most 65 passes; events of later passes are dropped.
    lastPass = std::min(lastPass, firstPass + kMaxPassesPerStep);
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        double base = loop ? pass * length : 0.0;
        for (const auto& e : clip_->events) {
            double at = base + e.time;
            // Leaving out from and including to lets steps join without a gap or a repeat. An
            // event at 1.0 fires in the step 0.9 to 1.0 and not again in 1.0 to 1.1. includeFrom
            // covers a start exactly on an event.
            bool after = at > from || (includeFrom && at == from);
            if (!after || at > to) continue;
            Fire(e);
            if (!keepGoing()) return;
        }
    }
}

}  // namespace pg
