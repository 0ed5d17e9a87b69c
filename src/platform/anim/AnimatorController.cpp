/*
 * Reads controllers from JSON and looks up their states by name. Load and Parse share the file
 * steps used by clips, while an inline controller goes straight to Read. The states are read
 * before the default state, which must name one of them. Errors go to the context, so one pass can
 * report problems in several states.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimReadContext.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace pg {

// Compares names exactly and returns null when none matches. The pointer leads into the states
// vector, so it holds only while the controller lives and the vector is unchanged; Animator keeps
// a shared reference for that reason.
const AnimatorState* AnimatorController::Find(const std::string& name) const {
    for (const auto& s : states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

namespace {

// Name and clip are required, while speed stays at 1 when left out. A missing name doesn't stop
// the clip from being read.
void ReadState(const Json& j, AnimatorState& state, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected a state object, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "name" && it.key() != "clip" && it.key() != "speed") {
            PointerScope s(ctx, it.key());
            ctx.Error("unknown state field, expected name, clip or speed");
        }
    }
    {
        PointerScope s(ctx, "name");
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            ctx.Error("a state needs a name");
        } else {
            state.name = j["name"].get<std::string>();
        }
    }
    if (j.contains("speed")) {
        PointerScope s(ctx, "speed");
        FieldTraits<float>::Read(j["speed"], state.speed, ctx);
    }
    PointerScope s(ctx, "clip");
    if (!j.contains("clip") || j["clip"].is_null()) return ctx.Error("a state needs a clip");
    FieldTraits<AnimationClipRef>::Read(j["clip"], state.clip, ctx);
    // An inline clip without its own name takes the state's. The cast is sound because Read has
    // just made this clip as a non-const object for this state alone; a clip from a file keeps its
    // name.
    if (state.clip && j["clip"].is_object() && !j["clip"].contains("name")) {
        std::const_pointer_cast<AnimationClip>(state.clip)->name = state.name;
    }
}

}  // namespace

// As with clips, broken input still gives a controller that isn't null, possibly without states,
// so the context's errors decide whether it is usable.
std::shared_ptr<AnimatorController> AnimatorController::Read(const Json& j, ReadContext& ctx,
                                                             const std::string& source) {
    auto controller = std::make_shared<AnimatorController>();
    controller->source = source;
    if (!j.is_object()) {
        ctx.Error("expected a controller object, got " + JsonKindName(j));
        return controller;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "states" && it.key() != "defaultState") {
            PointerScope s(ctx, it.key());
            ctx.Error("unknown controller field, expected states or defaultState");
        }
    }
    {
        PointerScope s(ctx, "states");
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
            ctx.Error("a controller needs a non-empty array of states");
            return controller;
        }
        const Json& states = j["states"];
        controller->states.resize(states.size());
        for (size_t i = 0; i < states.size(); ++i) {
            PointerScope e(ctx, i);
            ReadState(states[i], controller->states[i], ctx);
            const std::string& name = controller->states[i].name;
            // Find returns the first match, so a second state of the same name could not be
            // reached. Each state is compared with those before it: for A, B, A the error is at
            // index 2. Nameless states are left out, having been reported already.
            for (size_t k = 0; k < i && !name.empty(); ++k) {
                if (controller->states[k].name == name) {
                    PointerScope n(ctx, "name");
                    ctx.Error("a second state named \"" + name + "\"");
                }
            }
        }
    }
    if (j.contains("defaultState")) {
        PointerScope s(ctx, "defaultState");
        FieldTraits<std::string>::Read(j["defaultState"], controller->defaultState, ctx);
        // An explicit empty string is accepted, and the animator then enters no state by itself.
        if (!controller->defaultState.empty() && !controller->Find(controller->defaultState)) {
            ctx.Error("no state named \"" + controller->defaultState + "\"");
        }
    } else {
        // There is a first state here, because an empty array has already returned above.
        controller->defaultState = controller->states.front().name;
    }
    return controller;
}

// The whole file path becomes the source, where a clip takes just the stem.
std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& file,
                                                              const std::string& text,
                                                              std::vector<std::string>& errors) {
    return ParseAnimFile<AnimatorController>(file, text, file, errors);
}

std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& assetsRoot,
                                                             const std::string& path,
                                                             std::vector<std::string>& errors) {
    return LoadAnimFile<AnimatorController>(assetsRoot, path, errors);
}

void FieldTraits<AnimatorControllerRef>::Read(const Json& j, AnimatorControllerRef& out,
                                              ReadContext& ctx) {
    ReadAnimField(j, out, ctx, "controller", "inline controller");
}

}  // namespace pg
