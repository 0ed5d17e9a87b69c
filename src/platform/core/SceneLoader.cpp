/*
 * Turns scene or template JSON text into linked objects, or into a list of errors with no objects
 * left behind. Parse checks syntax, nesting and duplicate keys while a tracker follows the JSON
 * pointer. Build then walks the document in passes: it creates objects and components and
 * registers their ids, links parents, and reads component fields and overrides last, so a
 * reference may name an id that comes later in the file. Problems gather in errors_ while the walk
 * goes on, and a single one makes Build discard what it made. Since ids_, pending_ and created_
 * are not reset after a success, a loader serves one Build.
 */
#include "platform/core/SceneLoader.h"

#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiator.h"
#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"

namespace pg {

namespace {
// Follows the parser's events so that a problem met while parsing (a duplicate key, a number
// beyond range, a syntax error) can name its JSON pointer, like the loader's own errors.
class JsonParseTracker {
public:
    // Counts the container as an element of its parent before pushing its own frame; with the
    // order reversed, EnterValue would count it inside itself.
    void StartContainer(bool array) {
        EnterValue();
        frames_.emplace_back();
        frames_.back().array = array;
    }
    void EndContainer() {
        // The pop comes first, so LeaveValue acts on the parent, whose value has just ended.
        frames_.pop_back();
        LeaveValue();
    }
    // False for a key given twice in one object.
    bool Key(const std::string& key) {
        Frame& f = frames_.back();
        f.key = key;
        f.inValue = true;
        // The key is stored in the frame before this test, so after a duplicate Pointer() names
        // the repeated key.
        return f.keys.insert(key).second;
    }
    void Scalar() {
        EnterValue();
        LeaveValue();
    }
    size_t depth() const { return frames_.size(); }

    // Builds the pointer from the outermost frame inwards. While "name" is being read in
    // {"objects":[{"name": ...}]}, the frames are an object at key objects, an array with count 1
    // and an object at key name, which gives "/objects" + "/0" + "/name".
    std::string Pointer() const {
        std::string out;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            bool last = i + 1 == frames_.size();
            // EnterValue has already counted the open element of an outer array, so its index is
            // count - 1. In the innermost array a failing element has not been counted yet: after
            // two finished elements count is 2, which is the index of the third.
            if (f.array) {
                // The top array's element in progress is the next one; outer ones are open.
                size_t index = last ? f.count : f.count - 1;
                out += "/" + std::to_string(index);
            } else if (f.inValue || !last) {
                // The innermost object adds its key only while that key's value is pending;
                // between members the pointer stays on the object itself.
                out += "/";
                // JSON pointer escaping: the key "a/b" becomes "a~1b" and "~" becomes "~0", so a
                // slash in a key is not taken for a level.
                for (char c : f.key)
                    out += c == '~'   ? std::string("~0")
                           : c == '/' ? std::string("~1")
                                      : std::string(1, c);
            }
        }
        return out;
    }

private:
    // State of one open container. An array uses count, the number of elements begun so far. An
    // object uses key and inValue for the member being read, and keys to find duplicates.
    struct Frame {
        bool array = false;
        size_t count = 0;
        std::string key;
        bool inValue = false;
        std::unordered_set<std::string> keys;
    };

    // Does nothing at the root or inside an object, where Key has already set the position.
    void EnterValue() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    }
    void LeaveValue() {
        if (!frames_.empty() && !frames_.back().array) frames_.back().inValue = false;
    }

    std::vector<Frame> frames_;
};

// Builds the document through nlohmann's own DOM builder while following the pointer. (The
// library's parse callback is not used: its parser rescans a container at every close, which
// made loading quadratic in the file's size.)
class TrackingSax {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    // The false turns off the DOM builder's exceptions; errors travel through return values and
    // problem_ instead.
    explicit TrackingSax(Json& out) : dom_(out, false) {}

    // In these handlers the tracker moves first and the DOM builder follows. Scalar() returns
    // true, so the && merely orders the two calls, while Start() can refuse a container before the
    // DOM builder sees it.
    bool null() { return Scalar() && dom_.null(); }
    bool boolean(bool v) { return Scalar() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Scalar() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Scalar() && dom_.number_float(v, s);
    }
    bool string(Json::string_t& v) { return Scalar() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Scalar() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Start(false) && dom_.start_object(n); }
    bool end_object() {
        tracker_.EndContainer();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Start(true) && dom_.start_array(n); }
    bool end_array() {
        tracker_.EndContainer();
        return dom_.end_array();
    }
    bool key(Json::string_t& k) {
        // Without this check the DOM builder would silently let the later value replace the
        // earlier one.
        if (!tracker_.Key(k)) return Fail("duplicate key \"" + k + "\"");
        return dom_.key(k);
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Syntax errors, and numbers beyond double range (out_of_range.406).
        std::string what = e.what();
        // Library messages start with a tag such as "[json.exception.parse_error.101] "; the text
        // after "] " is kept, or the whole message if there is no such tag.
        size_t close = what.find("] ");
        return Fail(close == std::string::npos ? what : what.substr(close + 2));
    }

    const std::string& problem() const { return problem_; }
    std::string Pointer() const { return problemPointer_; }

private:
    bool Scalar() {
        tracker_.Scalar();
        return true;
    }
    bool Start(bool array) {
        // Tested before the container is pushed: with a limit of 64, the 64th nested container
        // sees depth 63 and passes, and the 65th sees 64 and fails.
        if (tracker_.depth() >= static_cast<size_t>(SceneLoader::kMaxDepth))
            return Fail("nesting deeper than " + std::to_string(SceneLoader::kMaxDepth) +
                        " levels");
        tracker_.StartContainer(array);
        return true;
    }
    // Keeps the first problem together with the pointer at that moment. The false it returns goes
    // back through the handler and stops the parser.
    bool Fail(const std::string& problem) {
        if (problem_.empty()) {
            problem_ = problem;
            problemPointer_ = tracker_.Pointer();
        }
        return false;
    }

    Dom dom_;
    JsonParseTracker tracker_;
    std::string problem_;
    std::string problemPointer_;
};

// Reports each unknown key under its own pointer and goes on, so one pass finds them all. The
// entry must be a JSON object, because key() throws on iterators of other kinds; the callers check
// that first.
bool CheckKeys(const Json& entry, std::initializer_list<const char*> allowed, ReadContext& ctx) {
    bool ok = true;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool known = false;
        std::string list;
        for (const char* a : allowed) {
            known = known || it.key() == a;
            list += (list.empty() ? "" : ", ") + std::string(a);
        }
        if (!known) {
            PointerScope scope(ctx, it.key());
            ctx.Error("unknown key, expected one of " + list);
            ok = false;
        }
    }
    return ok;
}
}  // namespace

SceneLoader::SceneLoader(Engine& engine, std::string file)
    : engine_(engine), file_(std::move(file)) {}

// Static, so it has no loader whose Error() it could use; it builds the same "file: pointer:
// problem" line by hand.
bool SceneLoader::Parse(const std::string& file, const std::string& text, Json& out,
                        std::vector<std::string>& errors) {
    TrackingSax sax(out);
    if (Json::sax_parse(text, &sax) && sax.problem().empty()) return true;
    std::string problem = sax.problem().empty() ? "the file does not parse" : sax.problem();
    errors.push_back(file + ": " + ReadContext::Excerpt(sax.Pointer()) + ": " +
                     ReadContext::Excerpt(problem));
    // A stopped parse leaves a half-built document in out, so it is reset to null before the
    // caller gets it back.
    out = Json();
    return false;
}

// Judges the text alone and does not look at the disk. "scenes/a.json" passes, while "/a.json",
// "a/../b.json" and "a//b.json" are refused for the leading slash, the ".." part and the empty
// part.
bool SceneLoader::IsSafeAssetPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // A JSON string may carry an embedded NUL, and the file would then be opened under the shorter
    // name that ends there.
    if (path.find('\0') != std::string::npos) return false;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == ".." || part.empty()) return false;
    }
    return true;
}

// The path is checked before it is joined to the root. Both errors leave the pointer slot empty,
// as they concern the file and not a place in it.
bool SceneLoader::ReadAsset(const std::string& assetsRoot, const std::string& relativePath,
                            std::string& text, std::string& error) {
    if (!IsSafeAssetPath(relativePath)) {
        error = ReadContext::Excerpt(relativePath) + ": : not a path inside the assets folder";
        return false;
    }
    std::ifstream in(assetsRoot + "/" + relativePath, std::ios::binary);
    if (!in) {
        error = ReadContext::Excerpt(relativePath) + ": : cannot be read";
        return false;
    }
    // An empty file still returns true, with empty text; it is Parse that then rejects it.
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Records the problem and returns, without stopping the load; Build looks at errors_ when its
// passes are done.
void SceneLoader::Error(const std::string& problem) {
    errors_.push_back(file_ + ": " + Excerpt(Pointer()) + ": " + Excerpt(problem));
}

// Strings and integers share one key space, so 7 and "7" are the same id. An empty string, a
// fraction, null or a container gives false and leaves key unchanged.
bool SceneLoader::IdKey(const Json& id, std::string& key) {
    if (id.is_string() && !id.get<std::string>().empty()) {
        key = id.get<std::string>();
        return true;
    }
    if (id.is_number_integer()) {
        key = id.dump();  // exact for any size, so 18446744073709551615 is not -1
        return true;
    }
    return false;
}

// Splits at the first slash: "door/Hinge/Pin" looks up the id "door" and then searches below it
// for "Hinge/Pin". An unknown id or path gives null without an error, so reporting it is left to
// the caller.
Object* SceneLoader::ResolveRef(const Json& id) {
    std::string key;
    if (!IdKey(id, key)) return nullptr;
    std::string path;
    size_t slash = key.find('/');
    if (slash != std::string::npos) {
        path = key.substr(slash + 1);
        key = key.substr(0, slash);
    }
    auto it = ids_.find(key);
    if (it == ids_.end()) return nullptr;
    // Reached both by a plain id and by one that ends in its slash, such as "door/".
    if (path.empty()) return it->second;
    // "instance/Child/Grandchild": an object inside a template instance, by names.
    GameObject* go = ConvertRef<GameObject>(it->second);
    Transform* t = go ? go->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Returns the root held by the library entry itself, not a copy. On failure the library's messages
// follow this file's own error, indented by two spaces and without its prefix.
GameObject* SceneLoader::LoadTemplate(const std::string& path) {
    std::vector<std::string> errors;
    const TemplateLibrary::Entry* entry = engine_.templates().Get(path, errors);
    if (!entry) {
        Error("template \"" + path + "\" does not load");
        for (auto& e : errors)
            errors_.push_back("  " + e);
        return nullptr;
    }
    return entry->root;
}

// Keys that are absent leave the present values alone, so an instance or override keeps what its
// template set for them.
void SceneLoader::ReadTransform(const Json& entry, GameObject* go, bool) {
    Transform* t = go->transform();
    if (entry.contains("position")) {
        PointerScope scope(*this, "position");
        FieldTraits<Vec3>::Read(entry["position"], t->localPosition_, *this);
    }
    if (entry.contains("rotation")) {
        PointerScope scope(*this, "rotation");
        FieldTraits<Quat>::Read(entry["rotation"], t->localRotation_, *this);
    }
    if (entry.contains("scale")) {
        PointerScope scope(*this, "scale");
        FieldTraits<Vec3>::Read(entry["scale"], t->localScale_, *this);
    }
    // The reads above write the local fields directly, so the transform has to be marked stale by
    // hand.
    t->MarkStale();
}

// Serves new objects, template instances and overrides alike: just the keys present in the entry
// change the object.
void SceneLoader::ReadObjectHeader(const Json& entry, GameObject* go) {
    if (entry.contains("name")) {
        PointerScope scope(*this, "name");
        FieldTraits<std::string>::Read(entry["name"], go->name_, *this);
    }
    if (entry.contains("tag")) {
        PointerScope scope(*this, "tag");
        // Read into a local first, so an unknown tag is reported without touching the object's
        // tag. An empty tag leaves it unchanged too.
        std::string tag;
        FieldTraits<std::string>::Read(entry["tag"], tag, *this);
        if (!tag.empty() && !Layers::IsTag(tag)) {
            Error("unknown tag \"" + tag + "\"");
        } else if (!tag.empty()) {
            go->tag_ = tag;
        }
    }
    if (entry.contains("layer")) {
        PointerScope scope(*this, "layer");
        const Json& l = entry["layer"];
        // A name and a number meet in the same range check below. The value -1 stands for no
        // layer, and it is set again when the conversion fails, so that nothing left in the
        // variable can pass.
        int layer = -1;
        if (l.is_string()) {
            layer = Layers::NameToLayer(l.get<std::string>());
        } else if (!JsonToInt(l, layer)) {
            layer = -1;
        }
        if (layer < 0 || layer >= Layers::kCount) {
            Error("unknown layer " + Excerpt(l.dump()));
        } else {
            go->layer_ = layer;
        }
    }
    if (entry.contains("active")) {
        PointerScope scope(*this, "active");
        FieldTraits<bool>::Read(entry["active"], go->activeSelf_, *this);
    }
    ReadTransform(entry, go, false);
}

// Creates the components and registers their ids, but leaves their fields for Build's last pass,
// when the ids of the whole file are known.
void SceneLoader::CreateComponents(const Json& entry, Pending& pending) {
    if (!entry.contains("components")) return;
    PointerScope scope(*this, "components");
    const Json& list = entry["components"];
    if (!list.is_array()) return Error("expected a list of components, got " + JsonKindName(list));
    for (size_t i = 0; i < list.size(); ++i) {
        PointerScope item(*this, i);
        const Json& c = list[i];
        // The slot is pushed before any check, so positions match the JSON list even when an entry
        // is skipped. With a bad first entry the vector is {null, second}, and Build still pairs
        // the second component with list[1].
        pending.components.push_back(nullptr);
        if (!c.is_object()) {
            Error("expected a component {\"type\": ..., \"fields\": ...}");
            continue;
        }
        CheckKeys(c, {"type", "id", "enabled", "fields"}, *this);
        if (!c.contains("type") || !c["type"].is_string()) {
            Error("a component needs a \"type\"");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().Find(typeName);
        if (!type) {
            PointerScope t(*this, "type");
            Error("unknown component type \"" + typeName + "\"");
            continue;
        }
        if (type->name == "Transform") {
            PointerScope t(*this, "type");
            Error("every object has its Transform already; set position, rotation and scale");
            continue;
        }
        Component* comp = pending.object->AddComponent(*type);
        if (!comp) {
            Error("component type \"" + typeName + "\" cannot be created");
            continue;
        }
        pending.components.back() = comp;
        if (c.contains("enabled")) {
            PointerScope e(*this, "enabled");
            FieldTraits<bool>::Read(c["enabled"], comp->enabled_, *this);
        }
        if (c.contains("id")) {
            PointerScope idScope(*this, "id");
            std::string key;
            // A slash is refused because ResolveRef would cut the id there and never find it.
            if (!IdKey(c["id"], key) || key.find('/') != std::string::npos) {
                Error("an id is a non-empty string without '/' or an integer");
            } else if (!ids_.emplace(key, comp).second) {
                Error("duplicate id " + key);
            }
        }
    }
}

// First pass for one entry: makes the object, or copies the template's tree, then reads its
// header, id and components. Parent, fields and overrides wait for the later passes.
void SceneLoader::CreateObject(const Json& entry, size_t index, Scene* scene) {
    PointerScope item(*this, index);
    // Pushed before the checks, with object null, so a refused entry still has its record and the
    // later passes skip it.
    pending_.emplace_back();
    // Points into the caller's document, which must stay alive and unchanged until Build returns.
    pending_.back().entry = &entry;
    pending_.back().index = index;
    if (!entry.is_object()) return Error("expected an object entry, got " + JsonKindName(entry));
    CheckKeys(entry,
              {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "parent",
               "components", "template", "overrides"},
              *this);
    GameObject* go = nullptr;
    if (entry.contains("template")) {
        PointerScope t(*this, "template");
        if (!entry["template"].is_string()) return Error("expected a template path string");
        std::string path = entry["template"].get<std::string>();
        std::vector<std::string> errors;
        const TemplateLibrary::Entry* tpl = engine_.templates().Get(path, errors);
        if (!tpl) {
            Error("template \"" + path + "\" does not load");
            for (auto& e : errors)
                errors_.push_back("  " + e);
            return;
        }
        RemapTable remap;
        go = Instantiator::CopyTree(tpl->root, scene, remap);
        // Maps each prototype that has an id to its copy in this instance, so ApplyOverrides can
        // go from template id to prototype to copy.
        for (const auto& [key, proto] : tpl->ids)
            pending_.back().templateMap[proto] = remap.Map(proto);
        pending_.back().templateEntry = tpl;
    } else {
        go = engine_.CreateObject("GameObject", scene);
        // Set straight after creation, before any component is added.
        go->dormant_ = true;
    }
    pending_.back().object = go;
    // Recorded before the rest is read, so Discard finds the object whatever goes wrong below.
    created_.push_back(go);
    ReadObjectHeader(entry, go);
    if (entry.contains("id")) {
        PointerScope idScope(*this, "id");
        std::string key;
        if (!IdKey(entry["id"], key) || key.find('/') != std::string::npos) {
            // Objects and components register in the same ids_ map, so an object cannot reuse the
            // id of a component made earlier.
            Error("an id is a non-empty string without '/' or an integer");
        } else if (!ids_.emplace(key, go).second) {
            Error("duplicate id " + key);
        }
    }
    CreateComponents(entry, pending_.back());
}

// Shared by component entries and overrides. Fields are matched against the component's actual
// type, so an override need not name one.
void SceneLoader::ReadComponentFields(const Json& c, Component* comp) {
    if (!c.contains("fields")) return;
    PointerScope scope(*this, "fields");
    const Json& fields = c["fields"];
    if (!fields.is_object())
        return Error("expected an object of fields, got " + JsonKindName(fields));
    const TypeInfo& type = comp->GetType();
    ReadRecordFields(type, fields, static_cast<Component*>(comp), *this);
}

// The keys are ids from the template's own file, looked up in tpl->ids and not in this file's
// ids_, so two instances can override the same id independently.
void SceneLoader::ApplyOverrides(const Json& overrides, Pending& pending) {
    PointerScope scope(*this, "overrides");
    if (!pending.templateEntry) return Error("overrides belong to template instances");
    if (!overrides.is_object()) return Error("expected {\"template id\": {...}}");
    auto* tpl = static_cast<const TemplateLibrary::Entry*>(pending.templateEntry);
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        PointerScope key(*this, it.key());
        auto found = tpl->ids.find(it.key());
        if (found == tpl->ids.end()) {
            Error("the template has no id " + it.key());
            continue;
        }
        // CreateObject filled templateMap from the same tpl->ids, so an id found above has its
        // entry here.
        Object* target = pending.templateMap[found->second];
        const Json& o = *it;
        if (!o.is_object()) {
            Error("expected an override object");
            continue;
        }
        // The kind of target decides which keys are allowed. Neither list has "parent" or
        // "components", so an override changes values but not structure.
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            CheckKeys(o, {"name", "tag", "layer", "active", "position", "rotation", "scale"},
                      *this);
            ReadObjectHeader(o, go);
        } else if (auto* comp = dynamic_cast<Component*>(target)) {
            CheckKeys(o, {"enabled", "fields"}, *this);
            if (o.contains("enabled")) {
                PointerScope e(*this, "enabled");
                FieldTraits<bool>::Read(o["enabled"], comp->enabled_, *this);
            }
            ReadComponentFields(o, comp);
        }
    }
}

bool SceneLoader::Build(const Json& doc, Scene* scene, std::vector<GameObject*>& roots) {
    if (!doc.is_object()) {
        Error("expected a file {\"objects\": [...]}");
        return false;
    }
    CheckKeys(doc, {"objects"}, *this);
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        Error("expected \"objects\": a list of objects");
        return false;
    }
    const Json& objects = doc["objects"];
    {
        PointerScope scope(*this, "objects");
        for (size_t i = 0; i < objects.size(); ++i)
            CreateObject(objects[i], i, scene);
        // Second pass: all ids are registered by now, so a child may stand before its parent in
        // the file. A null parent means the same as none.
        for (Pending& p : pending_) {
            if (!p.object || !p.entry->contains("parent")) continue;
            PointerScope item(*this, p.index);
            PointerScope parentKey(*this, "parent");
            const Json& pid = (*p.entry)["parent"];
            if (pid.is_null()) continue;
            GameObject* parent = ConvertRef<GameObject>(ResolveRef(pid));
            if (!parent) {
                Error("unknown parent " + RefDescription(pid));
            } else if (!p.object->transform()->SetParent(parent->transform(), false)) {
                // If A names B as parent and B names A, the first link is made and the second is
                // refused, which reports the error on B.
                Error("parent " + RefDescription(pid) + " lies inside this object");
            }
        }
        // Third pass: fields may refer to any object or component in the file, and to objects
        // inside instances by path, since creation and parenting are complete.
        for (Pending& p : pending_) {
            if (!p.object) continue;
            PointerScope item(*this, p.index);
            if (p.entry->contains("components")) {
                PointerScope comps(*this, "components");
                const Json& list = (*p.entry)["components"];
                for (size_t i = 0; i < p.components.size(); ++i) {
                    if (!p.components[i]) continue;
                    PointerScope ci(*this, i);
                    ReadComponentFields(list[i], p.components[i]);
                }
            }
            // Applied after the entry's own header, so an override aimed at the template's root
            // wins over a name or position given in the entry itself.
            if (p.entry->contains("overrides")) ApplyOverrides((*p.entry)["overrides"], p);
        }
    }
    // Tested once after all passes, so a single load reports problems from the whole file.
    if (!errors_.empty()) {
        Discard();
        return false;
    }
    for (Pending& p : pending_) {
        if (p.object && !p.object->transform()->parent()) roots.push_back(p.object);
    }
    // Needs the final hierarchy and the "active" values, both of which were written in the passes
    // above.
    for (GameObject* root : roots)
        root->RefreshActiveFlags(true);
    return true;
}

// Undoes a failed Build. Each created object is detached first, so none is destroyed as another's
// child and then met again in the list. errors_ is kept, because the caller reads it afterwards.
void SceneLoader::Discard() {
    // Parents go first; destroying a tree takes its children with it.
    for (GameObject* go : created_)
        go->transform()->SetParent(nullptr, false);
    engine_.DestroyImmediate(created_);
    created_.clear();
    pending_.clear();
    ids_.clear();
}

}  // namespace pg
