#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace pg {

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;
    float speed = 1.0f;
};

// Named states, each playing one clip at a speed; the animator enters defaultState when it
// first runs. Loaded from assets/animations/*.json:
//   {"defaultState": "Idle", "states": [{"name": "Show", "speed": 1,
//     "clip": {...} or "animations/show.clip.json"}]}
class AnimatorController {
public:
    std::string source;  // the file it came from, for log lines
    std::string defaultState;
    std::vector<AnimatorState> states;

    const AnimatorState* Find(const std::string& name) const;

    static std::shared_ptr<AnimatorController> Read(const Json& j, ReadContext& ctx,
                                                    const std::string& source);
    static std::shared_ptr<AnimatorController> Load(const std::string& assetsRoot,
                                                    const std::string& path,
                                                    std::vector<std::string>& errors);
    static std::shared_ptr<AnimatorController> Parse(const std::string& file,
                                                     const std::string& text,
                                                     std::vector<std::string>& errors);
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// A controller field names a controller file, holds one inline, or is null.
template <>
struct FieldTraits<AnimatorControllerRef> : BasicCopy<AnimatorControllerRef> {
    static void Read(const Json& j, AnimatorControllerRef& out, ReadContext& ctx);
    static void Dump(const AnimatorControllerRef& v, Json& out) {
        v ? DumpString(v->source, out) : DumpNull(out);
    }
};

}  // namespace pg
