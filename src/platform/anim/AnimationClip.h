#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflector.h"

namespace pg {

// What a track drives: the placement of its target, the target's active flag, or a
// described field of one of the target's components ("Image.color").
enum class TrackTarget { LocalPosition, LocalRotation, LocalScale, Active, Field };
// The value kind of a track; keys are stored as Vec4 whatever the kind.
enum class TrackKind { Float, Vector2, Vector3, Color, Bool };

struct AnimationTrack {
    std::string path;  // child path from the animated object; empty is the object itself
    std::string property;
    TrackTarget target = TrackTarget::LocalPosition;
    TrackKind kind = TrackKind::Vector3;
    std::string componentType;  // for fields
    std::string field;
    std::vector<float> times;  // increasing
    std::vector<Vec4> values;

    // Linear between keys, held before the first and after the last; bools step.
    Vec4 Sample(float time) const;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    EventArg arg;
};

// Keys on properties and method calls at times, over a length; immutable once loaded and
// shared by every player of it.
class AnimationClip {
public:
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time

    // Reads a clip object; problems go to ctx. defaultName is used when "name" is absent.
    static std::shared_ptr<AnimationClip> Read(const Json& j, ReadContext& ctx,
                                               const std::string& defaultName);
    // Loads a clip file from the assets folder; null with errors naming file and pointer.
    static std::shared_ptr<AnimationClip> Load(const std::string& assetsRoot,
                                               const std::string& path,
                                               std::vector<std::string>& errors);
    static std::shared_ptr<AnimationClip> Parse(const std::string& file, const std::string& text,
                                                std::vector<std::string>& errors);
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// A clip field names a clip file ("animations/spin.clip.json"), holds a clip inline, or null.
template <>
struct FieldTraits<AnimationClipRef> : BasicCopy<AnimationClipRef> {
    static void Read(const Json& j, AnimationClipRef& out, ReadContext& ctx);
    static void Dump(const AnimationClipRef& v, Json& out) {
        v ? DumpString(v->name, out) : DumpNull(out);
    }
};

}  // namespace pg
