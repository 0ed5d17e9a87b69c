/*
 * Turns clip JSON into tracks and events, and samples the tracks at a time. Load reads the file
 * and passes its text to Parse, which calls Read; inline clips go straight to Read. Problems are
 * reported to the context under the JSON pointer of the faulty part and reading goes on where it
 * can, so one load lists many mistakes. Within a track the property comes before the keys, because
 * it sets the kind by which key values are read.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <typeinfo>

#include "platform/anim/AnimReadContext.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"

namespace pg {

namespace {

const char* kProperties = "localPosition, localRotation, localScale, active or ComponentType.field";

// Cuts at the first dot of the file name, not the last, so "animations/spin.clip.json" gives
// "spin". Dots in folder names don't count, because the folders are removed first.
std::string StemOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The match is on the exact C++ type, so an int or enum field is refused. On false, kind keeps its
// old value.
bool KindOfField(const std::type_info& type, TrackKind& kind) {
    if (type == typeid(float)) {
        kind = TrackKind::Float;
    } else if (type == typeid(Vec2)) {
        kind = TrackKind::Vector2;
    } else if (type == typeid(Vec3)) {
        kind = TrackKind::Vector3;
    } else if (type == typeid(Color)) {
        kind = TrackKind::Color;
    } else if (type == typeid(bool)) {
        kind = TrackKind::Bool;
    } else {
        return false;
    }
    return true;
}

// The track's property decides its target and value kind; fields are checked against the
// described type now so that a typo fails the load, not the first frame.
bool ReadProperty(const std::string& property, AnimationTrack& track, ReadContext& ctx) {
    track.property = property;
    if (property == "localPosition" || property == "localRotation" || property == "localScale") {
        track.target = property == "localPosition"   ? TrackTarget::LocalPosition
                       : property == "localRotation" ? TrackTarget::LocalRotation
                                                     : TrackTarget::LocalScale;
        // Rotation is keyed as three plain numbers, like position. Sample blends each number by
        // itself, so keys of 350 and 10 pass through 180 halfway instead of taking the short way
        // round.
        track.kind = TrackKind::Vector3;
        return true;
    }
    if (property == "active") {
        track.target = TrackTarget::Active;
        track.kind = TrackKind::Bool;
        return true;
    }
    size_t dot = property.find('.');
    // Both sides of the first dot must have text: "Image.color" passes, while "color", ".color"
    // and "Image." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == property.size()) {
        ctx.Error("unknown property \"" + property + "\", expected " + kProperties);
        return false;
    }
    track.target = TrackTarget::Field;
    track.componentType = property.substr(0, dot);
    track.field = property.substr(dot + 1);
    // The component types must be registered before a clip with field tracks is read, or the
    // lookup fails here.
    const TypeInfo* type = TypeRegistry::Get().Find(track.componentType);
    if (!type || !type->isComponent) {
        ctx.Error("unknown component type \"" + track.componentType + "\"");
        return false;
    }
    const FieldInfo* field = type->FindField(track.field);
    if (!field) {
        ctx.Error(track.componentType + " has no field \"" + track.field + "\"");
        return false;
    }
    // A described field may lack a type or an address; such a field can't be animated even though
    // its name is known.
    if (!field->type || !field->address || !KindOfField(*field->type, track.kind)) {
        ctx.Error(property + " is not a float, bool, Vec2, Vec3 or Color field");
        return false;
    }
    return true;
}

// Checks the JSON shape before converting; a break from the switch leads to the shared error
// below. Parts of the Vec4 that the kind doesn't use are set to zero, so a float 2.5 is stored as
// (2.5, 0, 0, 0).
bool ReadValue(const Json& j, TrackKind kind, Vec4& out, ReadContext& ctx) {
    switch (kind) {
        case TrackKind::Float: {
            float v = 0.0f;
            if (!j.is_number()) break;
            FieldTraits<float>::Read(j, v, ctx);
            out = Vec4(v, 0, 0, 0);
            return true;
        }
        case TrackKind::Vector2: {
            Vec2 v(0.0f);
            if (!j.is_array() || j.size() != 2) break;
            FieldTraits<Vec2>::Read(j, v, ctx);
            out = Vec4(v, 0, 0);
            return true;
        }
        case TrackKind::Vector3: {
            Vec3 v(0.0f);
            if (!j.is_array() || j.size() != 3) break;
            FieldTraits<Vec3>::Read(j, v, ctx);
            out = Vec4(v, 0);
            return true;
        }
        case TrackKind::Color: {
            Color c;
            // Colours have no shape check here; their own reader gets the context to report
            // problems, and the key is kept either way.
            FieldTraits<Color>::Read(j, c, ctx);
            out = c.ToVec4();
            return true;
        }
        case TrackKind::Bool: {
            if (!j.is_boolean()) break;
            out = Vec4(j.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
            return true;
        }
    }
    // Indexed by the value of TrackKind, so the texts must stay in the order of the enum and a new
    // kind needs an entry here.
    static const char* names[] = {"a number", "[x, y]", "[x, y, z]", "a colour", "a boolean"};
    ctx.Error(std::string("expected ") + names[static_cast<int>(kind)] + ", got " +
              JsonKindName(j));
    return false;
}

// Zero is allowed. A negative number may already be in out when the call fails, so a caller that
// must not keep it has to check the result.
bool ReadTime(const Json& j, float& out, ReadContext& ctx) {
    if (!JsonToFloat(j, out) || out < 0.0f) {
        ctx.Error("expected a finite time in seconds, 0 or more, got " + JsonKindName(j));
        return false;
    }
    return true;
}

// Unknown fields are reported without ending the read, but a bad property ends it, since the keys
// can't be read without a kind. A track given up early has no keys.
void ReadTrack(const Json& j, AnimationTrack& track, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected a track object, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "path" && it.key() != "property" && it.key() != "keys") {
            PointerScope s(ctx, it.key());
            ctx.Error("unknown track field, expected path, property or keys");
        }
    }
    if (j.contains("path")) {
        PointerScope s(ctx, "path");
        FieldTraits<std::string>::Read(j["path"], track.path, ctx);
    }
    if (!j.contains("property") || !j["property"].is_string()) {
        PointerScope s(ctx, "property");
        return ctx.Error("a track needs a property: " + std::string(kProperties));
    }
    {
        PointerScope s(ctx, "property");
        if (!ReadProperty(j["property"].get<std::string>(), track, ctx)) return;
    }
    PointerScope s(ctx, "keys");
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        return ctx.Error("a track needs keys: [[time, value], ...]");
    }
    const Json& keys = j["keys"];
    // A broken key is reported and skipped while the rest are still checked. Time and value are
    // added together at the end, so both vectors keep the same length and index.
    for (size_t i = 0; i < keys.size(); ++i) {
        PointerScope k(ctx, i);
        const Json& key = keys[i];
        if (!key.is_array() || key.size() != 2) {
            ctx.Error("expected a key [time, value], got " + JsonKindName(key));
            continue;
        }
        float time = 0.0f;
        Vec4 value(0.0f);
        bool ok;
        {
            PointerScope t(ctx, size_t{0});
            ok = ReadTime(key[0], time, ctx);
            // Times must rise strictly: with keys at 0, 0.5 and 0.5 the third is refused. Sample
            // relies on this both for its binary search and for a divisor that is never zero. The
            // comparison is with the last accepted key, not the last one listed.
            if (ok && !track.times.empty() && time <= track.times.back()) {
                ctx.Error("key times must increase (" + std::to_string(time) + " after " +
                          std::to_string(track.times.back()) + ")");
                ok = false;
            }
        }
        {
            PointerScope v(ctx, size_t{1});
            // ReadValue stands left of the && so that a bad value is reported even when the time
            // has already failed.
            ok = ReadValue(key[1], track.kind, value, ctx) && ok;
        }
        if (!ok) continue;
        track.times.push_back(time);
        track.values.push_back(value);
    }
}

// The JSON form picks the argument's type: 3 becomes an int and 3.0 a float. An integer too large
// for an int is not turned into a float, which would lose digits, but ends in the range error.
EventArg ReadArg(const Json& j, ReadContext& ctx) {
    if (j.is_boolean()) return j.get<bool>();
    int i = 0;
    float f = 0.0f;
    if (j.is_number_integer() && JsonToInt(j, i)) return i;
    if (!j.is_number_integer() && JsonToFloat(j, f)) return f;
    if (j.is_number()) {
        ctx.Error("an event argument number is out of range");
        return {};
    }
    if (j.is_string()) return j.get<std::string>();
    ctx.Error("an event argument is a boolean, number or string, got " + JsonKindName(j));
    return {};
}

// Time and method are both required and checked independently, so an event lacking both gives two
// errors. Without "arg" the argument keeps its default value.
void ReadEvent(const Json& j, AnimationEvent& e, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Error("expected an event object, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "time" && it.key() != "method" && it.key() != "arg") {
            PointerScope s(ctx, it.key());
            ctx.Error("unknown event field, expected time, method or arg");
        }
    }
    {
        PointerScope s(ctx, "time");
        if (!j.contains("time")) {
            ctx.Error("an event needs a time");
        } else {
            ReadTime(j["time"], e.time, ctx);
        }
    }
    PointerScope s(ctx, "method");
    if (!j.contains("method") || !j["method"].is_string() ||
        j["method"].get<std::string>().empty()) {
        ctx.Error("an event needs the name of a method");
    } else {
        e.method = j["method"].get<std::string>();
    }
    if (j.contains("arg")) {
        PointerScope a(ctx, "arg");
        e.arg = ReadArg(j["arg"], ctx);
    }
}

}  // namespace

Vec4 AnimationTrack::Sample(float time) const {
    if (times.empty()) return Vec4(0.0f);
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    size_t hi =
        static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    size_t lo = hi - 1;
    // upper_bound finds the first key after time, so at the exact time of a key lo is that key and
    // the flag switches right there.
    if (kind == TrackKind::Bool) return values[lo];
    float t = (time - times[lo]) / (times[hi] - times[lo]);
    return values[lo] + (values[hi] - values[lo]) * t;
}

// The result is not null even for broken input: it is then a partly filled clip, and the caller
// must look at the context's errors to know whether to use it.
std::shared_ptr<AnimationClip> AnimationClip::Read(const Json& j, ReadContext& ctx,
                                                   const std::string& defaultName) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = defaultName;
    if (!j.is_object()) {
        ctx.Error("expected a clip object, got " + JsonKindName(j));
        return clip;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        PointerScope s(ctx, key);
        if (key == "name") {
            FieldTraits<std::string>::Read(*it, clip->name, ctx);
        } else if (key == "loop") {
            FieldTraits<bool>::Read(*it, clip->loop, ctx);
        } else if (key == "length") {
            ReadTime(*it, clip->length, ctx);
        } else if (key == "tracks") {
            if (!it->is_array()) {
                ctx.Error("expected an array of tracks, got " + JsonKindName(*it));
                continue;
            }
            // Sized up front so that a track's index matches its place in the JSON; a track that
            // fails stays in the list without keys.
            clip->tracks.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                PointerScope t(ctx, i);
                ReadTrack((*it)[i], clip->tracks[i], ctx);
            }
        } else if (key == "events") {
            if (!it->is_array()) {
                ctx.Error("expected an array of events, got " + JsonKindName(*it));
                continue;
            }
            clip->events.resize(it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                PointerScope e(ctx, i);
                ReadEvent((*it)[i], clip->events[i], ctx);
            }
        } else {
            ctx.Error("unknown clip field, expected name, length, loop, tracks or events");
        }
    }
    // Worked out after the loop, when the tracks and events have both been read. With a last key
    // at 0.8 and an event at 1.2, a missing length becomes 1.2, while a stated length of 1.0 is an
    // error.
    float end = 0.0f;
    for (const auto& t : clip->tracks) {
        if (!t.times.empty()) end = std::max(end, t.times.back());
    }
    for (const auto& e : clip->events)
        end = std::max(end, e.time);
    if (!j.contains("length")) {
        clip->length = end;
    } else if (clip->length < end) {
        PointerScope s(ctx, "length");
        ctx.Error("length " + std::to_string(clip->length) +
                  " is shorter than its last key or "
                  "event at " +
                  std::to_string(end));
    }
    // Events may be listed in any order in the file. The stable sort keeps events of equal time in
    // file order, and it runs last so that error pointers use the file's own indices.
    std::stable_sort(
        clip->events.begin(), clip->events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return clip;
}

// The file's stem is only the default; a "name" in the JSON replaces it.
std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& file,
                                                    const std::string& text,
                                                    std::vector<std::string>& errors) {
    return ParseAnimFile<AnimationClip>(file, text, StemOf(file), errors);
}

std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& assetsRoot,
                                                   const std::string& path,
                                                   std::vector<std::string>& errors) {
    return LoadAnimFile<AnimationClip>(assetsRoot, path, errors);
}

// An inline clip without a name is called "clip" here; a controller state then renames it after
// itself.
void FieldTraits<AnimationClipRef>::Read(const Json& j, AnimationClipRef& out, ReadContext& ctx) {
    ReadAnimField(j, out, ctx, "clip", "clip");
}

}  // namespace pg
