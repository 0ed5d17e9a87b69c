/*
 * Converts between JSON and the field types the engine reflects, from plain numbers to curves,
 * object references and event bindings. ReadRecordFields drives the loading of a record: it looks
 * up each JSON key in a TypeInfo and calls that field's reader. Readers report problems through
 * the ReadContext, whose path stack tells where in the document the fault lies; PointerScope
 * guards keep that stack balanced on early returns. A rejected number or vector leaves its field
 * as it was, while several list readers report a bad item, skip it and go on.
 */
#include "platform/core/Reflector.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Json.h"

namespace pg {

std::string JsonKindName(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        // The parser stores non-negative integers as unsigned, so both kinds need the same name in
        // messages.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string RefDescription(const Json& id) {
    return id.is_string() ? "\"" + id.get<std::string>() + "\"" : id.dump();
}

// The result and the target must be read together: true with a null target is an explicit null
// reference, while false means an error has been reported. The size test refuses extra keys, so
// {"ref": 3, "x": 1} is an error.
bool ReadRefTarget(const Json& j, ReadContext& ctx, Object*& target) {
    target = nullptr;
    if (j.is_null()) return true;
    if (!j.is_object() || !j.contains("ref") || j.size() != 1) {
        ctx.Error("expected a reference {\"ref\": id} or null, got " + JsonKindName(j));
        return false;
    }
    // The contains check above has to come first: operator[] on a const Json requires the key to
    // exist.
    target = ctx.ResolveRef(j["ref"]);
    if (!target) {
        ctx.Error("unknown reference " + RefDescription(j["ref"]));
        return false;
    }
    return true;
}

// Needs a j that holds a "ref" key, as after a successful ReadRefTarget with a target, because the
// key is read here without a check.
void ReportRefType(const Json& j, ReadContext& ctx, const Object* target, const char* wanted) {
    ctx.Error("reference " + RefDescription(j["ref"]) + " names a " + RefTypeName(target) +
              " without a " + wanted);
}

void DumpRef(const Object* target, Json& out) {
    // Only the slot index is written, without the generation, so the number identifies the target
    // only while it occupies that slot. The nested braces build an object, since the list holds
    // one pair that starts with a string.
    out = target ? Json{{"ref", target->instanceId().index}} : Json();
}

void DumpNull(Json& out) {
    out = nullptr;
}

void DumpBool(bool v, Json& out) {
    out = v;
}

void DumpInt(long long v, Json& out) {
    out = v;
}

void DumpFloat(float v, Json& out) {
    out = v;
}

void DumpString(const std::string& v, Json& out) {
    out = v;
}

void DumpFloats(const float* v, size_t n, Json& out) {
    // Starting from an explicit array makes n == 0 come out as [] and not as null.
    out = Json::array();
    for (size_t i = 0; i < n; ++i)
        out.push_back(v[i]);
}

void DumpArray(Json& out) {
    out = Json::array();
}

// Appends a null placeholder and returns it for the caller to fill in. The reference points into
// the array's own storage, so another append may invalidate it: finish one item before adding the
// next.
Json& DumpAppend(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

bool ReadArraySize(const Json& j, ReadContext& ctx, size_t& size) {
    if (!j.is_array()) {
        ctx.Error("expected an array, got " + JsonKindName(j));
        return false;
    }
    size = j.size();
    return true;
}

// The index must be below the size that ReadArraySize gave; operator[] on a const array does no
// bounds check.
const Json& ReadArrayItem(const Json& j, size_t index) {
    return j[index];
}

bool ReadString(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// A null pointer also yields "Object", since dynamic_cast of null gives null and both tests fail.
const char* RefTypeName(const Object* o) {
    if (dynamic_cast<const GameObject*>(o)) return "GameObject";
    if (auto* c = dynamic_cast<const Component*>(o)) return c->GetType().name.c_str();
    return "Object";
}

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "nothing";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
        case ArgKind::Object:
            return "a reference";
        case ArgKind::Vector3:
            return "a vector [x, y, z]";
    }
    return "nothing";
}

void FieldTraits<bool>::Read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Error("expected a boolean, got " + JsonKindName(j));
    out = j.get<bool>();
}

void FieldTraits<int>::Read(const Json& j, int& out, ReadContext& ctx) {
    // Two tests give two messages: 1.5 is not an integer at all, while 3000000000 is one but
    // doesn't fit an int. Either way out keeps its value.
    if (!j.is_number_integer()) return ctx.Error("expected an integer, got " + JsonKindName(j));
    if (!JsonToInt(j, out)) return ctx.Error("integer out of range");
}

void FieldTraits<float>::Read(const Json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Error("expected a number, got " + JsonKindName(j));
    if (!JsonToFloat(j, out)) return ctx.Error("expected a finite number within float range");
}

void FieldTraits<std::string>::Read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Error("expected a string, got " + JsonKindName(j));
    out = j.get<std::string>();
}

namespace {
// Fills n floats, or reports one error and returns false. Items are written as they convert, so a
// failure at index 2 leaves the first two already overwritten; that is why callers pass a local
// array and copy from it only on true.
bool ReadFloats(const Json& j, float* out, size_t n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(std::string("expected ") + what + ", got " + JsonKindName(j) +
                  (j.is_array() ? " of " + std::to_string(j.size()) : ""));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!JsonToFloat(j[i], out[i])) {
            // Pushed just for the report, so the pointer ends at the faulty element, for instance
            // .../1 for a bad y.
            PointerScope scope(ctx, i);
            ctx.Error(j[i].is_number() ? "expected a finite number within float range"
                                       : "expected a number, got " + JsonKindName(j[i]));
            return false;
        }
    }
    return true;
}

// Returns 0 to 15, or -1 for a character that is no hex digit: 'b' gives 1 + 10 = 11.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldTraits<Vec2>::Read(const Json& j, Vec2& out, ReadContext& ctx) {
    float v[2];
    if (ReadFloats(j, v, 2, ctx, "[x, y]")) out = {v[0], v[1]};
}

void FieldTraits<Vec3>::Read(const Json& j, Vec3& out, ReadContext& ctx) {
    float v[3];
    if (ReadFloats(j, v, 3, ctx, "[x, y, z]")) out = {v[0], v[1], v[2]};
}

void FieldTraits<Vec4>::Read(const Json& j, Vec4& out, ReadContext& ctx) {
    float v[4];
    if (ReadFloats(j, v, 4, ctx, "[x, y, z, w]")) out = {v[0], v[1], v[2], v[3]};
}

// The JSON form is three angles, not the four quaternion components. Dump uses the same form, but
// ToEuler reports angles in [0, 360), so a turn of -90 about y is written back as about 270.
void FieldTraits<Quat>::Read(const Json& j, Quat& out, ReadContext& ctx) {
    float v[3];
    if (ReadFloats(j, v, 3, ctx, "Euler angles [x, y, z] in degrees"))
        out = math::FromEuler({v[0], v[1], v[2]});
}

void FieldTraits<Quat>::Dump(const Quat& v, Json& out) {
    Vec3 e = math::ToEuler(v);
    out = Json::array({e.x, e.y, e.z});
}

void FieldTraits<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // i counts hex digits after the '#', two per channel: i = 2 reads s[3] and s[4] into
            // c[1]. "#ff8000" has 7 characters, so the loop ends after i = 4 and alpha keeps its
            // 1. The pair "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            // A bad digit anywhere discards the whole of c and falls through to the error below,
            // which quotes the text.
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return;
            }
        }
        return ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        // The length is passed as n, so only the elements can fail here. With three numbers c[3]
        // stays 1, an opaque colour.
        if (ReadFloats(j, c, j.size(), ctx, "[r, g, b] or [r, g, b, a]"))
            out = {c[0], c[1], c[2], c[3]};
        return;
    }
    ctx.Error("expected a colour [r, g, b], [r, g, b, a] or \"#rrggbb\", got " + JsonKindName(j));
}

void FieldTraits<LayerMask>::Read(const Json& j, LayerMask& out, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // The value must fit a signed int, so a mask with all 32 bits set is written as -1;
        // 4294967295 is refused.
        if (!JsonToInt(j, out.value)) ctx.Error("layer mask out of range");
        return;
    }
    if (!j.is_array()) return ctx.Error("expected a list of layer names, got " + JsonKindName(j));
    // The list replaces the old mask and doesn't add to it. Bad names are reported and skipped,
    // the remaining ones still count, and an empty list gives 0.
    int mask = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        PointerScope scope(ctx, i);
        if (!j[i].is_string()) {
            ctx.Error("expected a layer name, got " + JsonKindName(j[i]));
            continue;
        }
        int layer = Layers::NameToLayer(j[i].get<std::string>());
        if (layer < 0) {
            ctx.Error("unknown layer \"" + j[i].get<std::string>() + "\"");
            continue;
        }
        // Layers 2 and 5 give 4 | 32 = 36; naming a layer twice changes nothing.
        mask |= 1 << layer;
    }
    out.value = mask;
}

void FieldTraits<AnimationCurve>::Read(const Json& j, AnimationCurve& out, ReadContext& ctx) {
    // A curve may be the bare list or an object with "keys" as its sole entry; from here on both
    // are read through this pointer, which stays valid because it points into j.
    const Json* keys = &j;
    if (j.is_object()) {
        if (!j.contains("keys") || j.size() != 1)
            return ctx.Error("expected a curve {\"keys\": [[time, value], ...]}");
        keys = &j["keys"];
    }
    if (!keys->is_array())
        return ctx.Error("expected a list of curve keys, got " + JsonKindName(*keys));
    std::vector<CurveKey> list;
    bool tangents = false;
    for (size_t i = 0; i < keys->size(); ++i) {
        PointerScope scope(ctx, i);
        const Json& k = (*keys)[i];
        // Zeroed so that a key of two numbers gets tangents of 0 and not leftover values.
        float v[4] = {0, 0, 0, 0};
        size_t n = k.is_array() ? k.size() : 0;
        if (n != 2 && n != 4) {
            ctx.Error("expected a key [time, value] or [time, value, inTangent, outTangent]");
            continue;
        }
        if (!ReadFloats(k, v, n, ctx, "a curve key")) continue;
        // One key with four numbers is enough to turn off MakeLinear for the whole curve; keys
        // with two numbers in the same list then keep tangents of 0.
        tangents = tangents || n == 4;
        list.push_back({v[0], v[1], v[2], v[3]});
    }
    out = AnimationCurve(std::move(list));
    if (!tangents) out.MakeLinear();
}

void FieldTraits<AnimationCurve>::Dump(const AnimationCurve& v, Json& out) {
    out = Json::array();
    // All four numbers are written for each key, so reading the result back takes the tangents
    // from the file and doesn't call MakeLinear.
    for (const auto& k : v.keys())
        out.push_back({k.time, k.value, k.inTangent, k.outTangent});
}

void FieldTraits<Gradient>::Read(const Json& j, Gradient& out, ReadContext& ctx) {
    if (!j.is_object())
        return ctx.Error("expected a gradient {\"colorKeys\": ..., \"alphaKeys\": ...}");
    // Both lists start empty and replace the old gradient at the end, so leaving out "alphaKeys"
    // yields no alpha keys, not the previous ones.
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    for (auto it = j.begin(); it != j.end(); ++it) {
        PointerScope scope(ctx, it.key());
        if (!it->is_array()) {
            ctx.Error("expected a list of keys");
            continue;
        }
        if (it.key() == "colorKeys") {
            for (size_t i = 0; i < it->size(); ++i) {
                PointerScope item(ctx, i);
                const Json& k = (*it)[i];
                GradientColorKey key;
                // The order of the tests matters: k[0] may be touched only once k is known to be
                // an array of two.
                if (!k.is_array() || k.size() != 2 || !JsonToFloat(k[0], key.time)) {
                    ctx.Error("expected a colour key [time, colour] with a finite time");
                    continue;
                }
                // The colour is the second item of its key, so its errors point to
                // .../colorKeys/i/1.
                PointerScope colour(ctx, size_t{1});
                FieldTraits<Color>::Read(k[1], key.color, ctx);
                colors.push_back(key);
            }
        } else if (it.key() == "alphaKeys") {
            for (size_t i = 0; i < it->size(); ++i) {
                PointerScope item(ctx, i);
                float v[2];
                if (ReadFloats((*it)[i], v, 2, ctx, "an alpha key [time, alpha]"))
                    alphas.push_back({v[0], v[1]});
            }
        } else {
            ctx.Error("unknown gradient entry, expected colorKeys or alphaKeys");
        }
    }
    out = Gradient(std::move(colors), std::move(alphas));
}

void FieldTraits<Gradient>::Dump(const Gradient& v, Json& out) {
    Json colors = Json::array(), alphas = Json::array();
    for (const auto& k : v.colorKeys())
        colors.push_back({k.time, Json::array({k.color.r, k.color.g, k.color.b, k.color.a})});
    for (const auto& k : v.alphaKeys())
        alphas.push_back({k.time, k.alpha});
    out = {{"colorKeys", colors}, {"alphaKeys", alphas}};
}

void FieldTraits<TemplateRef>::Dump(const TemplateRef& v, Json& out) {
    // Only the path is written, since the prototype is a loaded object that Read gets again
    // through LoadTemplate.
    out = v.path.empty() ? Json() : Json{{"template", v.path}};
}

void FieldTraits<TemplateRef>::Read(const Json& j, TemplateRef& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
        return ctx.Error("expected a template {\"template\": \"templates/x.json\"} or null");
    std::string path = j["template"].get<std::string>();
    PointerScope scope(ctx, "template");
    GameObject* proto = ctx.LoadTemplate(path);
    // LoadTemplate has reported the failure already. Path and prototype are assigned together
    // after this point, so a failed load can't leave a new path beside an old prototype.
    if (!proto) return;
    out.path = path;
    out.prototype = proto;
}

namespace {
// FindMethodOn hands out pointers to these entries and event bindings keep them, so the table has
// to be a static that isn't changed after it is built.
const std::vector<MethodInfo>& GameObjectMethods() {
    static const std::vector<MethodInfo> methods = {
        {"SetActive", ArgKind::Bool,
         [](Object* target, const EventArg& arg) {
             // An unfitting target or argument makes the call do nothing: dynamic_cast and get_if
             // both return null and don't throw.
             auto* go = dynamic_cast<GameObject*>(target);
             auto* v = std::get_if<bool>(&arg);
             if (go && v) go->SetActive(*v);
         }},
    };
    return methods;
}

// Finds a method by name and sets resolved to the object it belongs to. A component is searched
// alone. For a game object its own methods win, then its components are tried in order and the
// first match is taken, so with two components offering "Play" the earlier one is bound. Use
// resolved only when the result isn't null: for a component it is set even if the lookup fails.
const MethodInfo* FindMethodOn(Object* target, const std::string& name, Object** resolved) {
    if (auto* c = dynamic_cast<Component*>(target)) {
        *resolved = c;
        return c->GetType().FindMethod(name);
    }
    auto* go = dynamic_cast<GameObject*>(target);
    if (!go) return nullptr;
    for (const auto& m : GameObjectMethods()) {
        if (m.name == name) {
            *resolved = go;
            return &m;
        }
    }
    for (const auto& c : go->components()) {
        if (const MethodInfo* m = c->GetType().FindMethod(name)) {
            *resolved = c.get();
            return m;
        }
    }
    return nullptr;
}

// Each case has two ways to fail: a break leads to the shared "expected ..., got ..." message at
// the end, while return false means a more precise error was reported already. Leaving by break
// without that last report would drop the entry silently.
bool ReadArg(const Json& j, ArgKind kind, EventArg& out, ReadContext& ctx) {
    switch (kind) {
        case ArgKind::None:
            ctx.Error("this method takes no argument");
            return false;
        case ArgKind::Bool:
            if (!j.is_boolean()) break;
            out = j.get<bool>();
            return true;
        case ArgKind::Int: {
            int v = 0;
            if (!JsonToInt(j, v)) break;
            out = v;
            return true;
        }
        case ArgKind::Float: {
            float v = 0;
            // Whole numbers pass as well, so 2 is accepted for a float argument, whereas the Int
            // case refuses 2.0.
            if (!JsonToFloat(j, v)) break;
            out = v;
            return true;
        }
        case ArgKind::String:
            if (!j.is_string()) break;
            out = j.get<std::string>();
            return true;
        case ArgKind::Object: {
            // An explicit null is a valid argument, an empty handle; only an id that resolves to
            // nothing is an error.
            if (j.is_null()) {
                out = Ref<Object>();
                return true;
            }
            if (!j.is_object() || !j.contains("ref")) break;
            Object* o = ctx.ResolveRef(j["ref"]);
            if (!o) {
                ctx.Error("unknown reference " + RefDescription(j["ref"]));
                return false;
            }
            out = Ref<Object>(o);
            return true;
        }
        case ArgKind::Vector3: {
            Vec3 v(0.0f);
            if (!j.is_array() || j.size() != 3) break;
            FieldTraits<Vec3>::Read(j, v, ctx);
            out = v;
            return true;
        }
    }
    ctx.Error(std::string("expected ") + ArgKindName(kind) + ", got " + JsonKindName(j));
    return false;
}
}  // namespace

// Appends to out without clearing it first. An entry is added only when its keys, target, method
// and argument have all been accepted; a faulty one is reported and skipped, and the loop goes on
// to the next.
void ReadEventEntries(const Json& j, ArgKind dynamicArg, ReadContext& ctx,
                      std::vector<BasicEventList<>::Persistent>& out) {
    if (!j.is_array())
        return ctx.Error("expected a list of {\"target\", \"method\", \"arg\"} entries, got " +
                         JsonKindName(j));
    for (size_t i = 0; i < j.size(); ++i) {
        PointerScope scope(ctx, i);
        const Json& e = j[i];
        if (!e.is_object()) {
            ctx.Error("expected an entry {\"target\": id, \"method\": \"Name\"}");
            continue;
        }
        // The flag delays the skip until all unknown keys of the entry have been reported.
        bool bad = false;
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
                PointerScope key(ctx, it.key());
                ctx.Error("unknown key, expected target, method or arg");
                bad = true;
            }
        }
        if (!e.contains("target") || !e.contains("method") || !e["method"].is_string()) {
            ctx.Error("an entry needs \"target\" and \"method\"");
            continue;
        }
        if (bad) continue;
        Object* target = nullptr;
        {
            // The inner block ends this guard before "method" is pushed; otherwise later errors
            // would point to .../target/method.
            PointerScope key(ctx, "target");
            target = ctx.ResolveRef(e["target"]);
            if (!target) {
                ctx.Error("unknown reference " + RefDescription(e["target"]));
                continue;
            }
        }
        std::string name = e["method"].get<std::string>();
        Object* resolved = nullptr;
        const MethodInfo* method = FindMethodOn(target, name, &resolved);
        PointerScope key(ctx, "method");
        if (!method) {
            ctx.Error("no method \"" + name + "\" on " + RefTypeName(target) + " " +
                      RefDescription(e["target"]));
            continue;
        }
        BasicEventList<>::Persistent p;
        // The binding holds the object that owns the method, which may be a component of the game
        // object named in the file.
        p.target = resolved;
        p.method = method;
        if (e.contains("arg")) {
            // Swaps the top token by hand so that errors from ReadArg point to .../arg. The guard
            // above pops one token whatever its text, so the stack stays balanced only if this pop
            // and push remain a pair.
            ctx.Pop();
            ctx.Push("arg");
            p.hasArg = ReadArg(e["arg"], method->arg, p.arg, ctx);
            if (!p.hasArg) continue;
        } else if (method->arg != ArgKind::None && method->arg != dynamicArg) {
            // Without "arg" a method passes if it takes nothing or if its kind equals dynamicArg.
            // With dynamicArg Float, a Float method is accepted and a String method ends up here.
            ctx.Error("method \"" + name + "\" takes " + ArgKindName(method->arg) +
                      "; give it as \"arg\"");
            continue;
        }
        out.push_back(std::move(p));
    }
}

void DumpEventEntries(const std::vector<BasicEventList<>::Persistent>& entries, Json& out) {
    out = Json::array();
    for (const auto& e : entries) {
        // A handle to a destroyed object resolves to null and is written as a null target. For a
        // method found on a component the index is the component's, even if the entry was read
        // with the id of its game object.
        Object* t = e.target.get();
        out.push_back({{"target", t ? Json(t->instanceId().index) : Json()},
                       {"method", e.method ? e.method->name : ""}});
    }
}

// Walks the JSON keys and not the type's fields, so fields missing from j keep the values self
// already has. self must point to an object of the kind that type describes, because the field
// readers receive it as a bare void pointer.
void ReadRecordFields(const TypeInfo& type, const Json& j, void* self, ReadContext& ctx) {
    if (!j.is_object())
        return ctx.Error("expected a " + type.name + " record, got " + JsonKindName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        PointerScope scope(ctx, it.key());
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            // Builds the hint for the message, such as "expected one of speed, height"; a type
            // without fields gets no hint.
            std::string known;
            for (const auto& k : type.fields)
                known += (known.empty() ? "" : ", ") + k.name;
            ctx.Error("unknown field of " + type.name +
                      (known.empty() ? "" : ", expected one of " + known));
            continue;
        }
        // Runs while the key is on the path, so a nested record or list extends the same pointer,
        // as in /keys/0.
        f->read(self, *it, ctx);
    }
}

}  // namespace pg
