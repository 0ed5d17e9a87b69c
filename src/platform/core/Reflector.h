/*
 * Turns typed members into type-erased accessors, so code that holds just a TypeInfo and a void
 * pointer can load, clone or save an object. BuildTypeInfo drives this: it allocates the
 * description, lets the type's Reflect call Field, Method, Flatten and Base on a Reflector, then
 * registers the result. Field picks a FieldTraits specialisation by the member's type; vectors and
 * nested records recurse into the traits or TypeInfo of what they hold. Reads report problems
 * through the ReadContext, and copies pass a RemapTable down so that references can follow the
 * copied objects.
 */
#pragma once
// Field readers, copiers and dumpers for every kind a described field can have, and the
// Reflector that a type's Reflect function fills. Every component's Reflect includes this, so
// it names JSON values without the library: the templates here hand each value to the
// non-template readers and writers in Reflector.cpp.
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Enum.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Gradient.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/ReadContext.h"
#include "platform/core/TemplateRef.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace pg {

std::string JsonKindName(const Json& value);

// The value kinds a dumper writes, so the templates below need no JSON library.
void DumpNull(Json& out);
void DumpBool(bool v, Json& out);
void DumpInt(long long v, Json& out);
void DumpFloat(float v, Json& out);
void DumpString(const std::string& v, Json& out);
void DumpFloats(const float* v, size_t n, Json& out);
// Makes out an empty array and appends to it.
void DumpArray(Json& out);
// The vector dumper fills each returned slot before it appends the next, so it holds no reference
// to an element while the array grows.
Json& DumpAppend(Json& array);

// An array's length, or false after reporting a value that is not an array.
bool ReadArraySize(const Json& j, ReadContext& ctx, size_t& size);
const Json& ReadArrayItem(const Json& j, size_t index);
// A string value, or false for anything else.
bool ReadString(const Json& j, std::string& out);

// Declared but not defined, so describing a field whose type has no specialisation fails to
// compile. The second parameter is there for enable_if, which lets whole families such as enums
// and records match.
template <class F, class = void>
struct FieldTraits;

// For values that mean the same in any object, so the remap table is ignored. A type that holds
// object references needs its own Copy, or the duplicate would go on pointing at the source's
// objects.
template <class F>
struct BasicCopy {
    static void Copy(const F& src, F& dst, const RemapTable&) { dst = src; }
};

template <>
struct FieldTraits<bool> : BasicCopy<bool> {
    static void Read(const Json& j, bool& out, ReadContext& ctx);
    static void Dump(const bool& v, Json& out) { DumpBool(v, out); }
};

template <>
struct FieldTraits<int> : BasicCopy<int> {
    static void Read(const Json& j, int& out, ReadContext& ctx);
    static void Dump(const int& v, Json& out) { DumpInt(v, out); }
};

template <>
struct FieldTraits<float> : BasicCopy<float> {
    static void Read(const Json& j, float& out, ReadContext& ctx);
    static void Dump(const float& v, Json& out) { DumpFloat(v, out); }
};

template <>
struct FieldTraits<std::string> : BasicCopy<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& ctx);
    static void Dump(const std::string& v, Json& out) { DumpString(v, out); }
};

template <>
struct FieldTraits<Vec2> : BasicCopy<Vec2> {
    static void Read(const Json& j, Vec2& out, ReadContext& ctx);
    // Reads the components through a pointer to x, so the members must stay adjacent floats in the
    // order x, y. The Vec3 and Vec4 dumpers rely on the same layout.
    static void Dump(const Vec2& v, Json& out) { DumpFloats(&v.x, 2, out); }
};

template <>
struct FieldTraits<Vec3> : BasicCopy<Vec3> {
    static void Read(const Json& j, Vec3& out, ReadContext& ctx);
    static void Dump(const Vec3& v, Json& out) { DumpFloats(&v.x, 3, out); }
};

template <>
struct FieldTraits<Vec4> : BasicCopy<Vec4> {
    static void Read(const Json& j, Vec4& out, ReadContext& ctx);
    static void Dump(const Vec4& v, Json& out) { DumpFloats(&v.x, 4, out); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> : BasicCopy<Quat> {
    static void Read(const Json& j, Quat& out, ReadContext& ctx);
    static void Dump(const Quat& v, Json& out);
};

// Colours: [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> : BasicCopy<Color> {
    static void Read(const Json& j, Color& out, ReadContext& ctx);
    static void Dump(const Color& v, Json& out) {
        // Gathering the channels by name keeps the output order r, g, b, a whatever the member
        // order in Color. Alpha is written even if the colour was read from three numbers.
        const float rgba[] = {v.r, v.g, v.b, v.a};
        DumpFloats(rgba, 4, out);
    }
};

// A list of layer names, or a raw integer mask.
template <>
struct FieldTraits<LayerMask> : BasicCopy<LayerMask> {
    static void Read(const Json& j, LayerMask& out, ReadContext& ctx);
    // Writes the raw mask, so a field that was read from layer names comes back out as a number.
    static void Dump(const LayerMask& v, Json& out) { DumpInt(v.value, out); }
};

// Keys as [time, value] or [time, value, inTangent, outTangent]; without tangents the
// segments are linear.
template <>
struct FieldTraits<AnimationCurve> : BasicCopy<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& out, ReadContext& ctx);
    static void Dump(const AnimationCurve& v, Json& out);
};

// {"colorKeys": [[t, colour], ...], "alphaKeys": [[t, a], ...]}
template <>
struct FieldTraits<Gradient> : BasicCopy<Gradient> {
    static void Read(const Json& j, Gradient& out, ReadContext& ctx);
    static void Dump(const Gradient& v, Json& out);
};

// {"template": "templates/x.json"} or null.
template <>
struct FieldTraits<TemplateRef> : BasicCopy<TemplateRef> {
    static void Read(const Json& j, TemplateRef& out, ReadContext& ctx);
    static void Dump(const TemplateRef& v, Json& out);
};

template <class E>
struct FieldTraits<E, std::enable_if_t<NamedEnum<E>>> : BasicCopy<E> {
    static void Read(const Json& j, E& out, ReadContext& ctx) {
        // The null pointer carries nothing but the enum type, which selects the PgEnumTable
        // overload for E.
        const auto& table = PgEnumTable(static_cast<E*>(nullptr));
        std::string name;
        if (!ReadString(j, name)) {
            ctx.Error("expected one of " + table.List() + " as a string, got " + JsonKindName(j));
            return;
        }
        // The lookup yields null for a name outside the table. In both error cases out keeps the
        // value it had, so a default set by the owner survives bad data.
        const E* v = table.Find(name);
        if (!v) {
            ctx.Error("unknown value \"" + name + "\", expected one of " + table.List());
            return;
        }
        out = *v;
    }
    static void Dump(const E& v, Json& out) {
        DumpString(PgEnumTable(static_cast<E*>(nullptr)).NameOf(v), out);
    }
};

// Converts what an id names into the referenced type: a component of that type on the named
// object (or on the named component's object), the object itself, or its transform.
template <class T>
T* ConvertRef(Object* o) {
    if (!o) return nullptr;
    // Tried first so that an id naming a component of the wanted type gives exactly that one.
    // Going straight to the game object could return a sibling of the same type instead.
    if (auto* exact = dynamic_cast<T*>(o)) return exact;
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go) {
        // A component of another type stands for its object: a reference wanting type A that names
        // a B component resolves to the A on the same object, or to null if there is none.
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    }
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        return go->template GetComponent<T>();
    } else {
        return nullptr;
    }
}

std::string RefDescription(const Json& id);
const char* RefTypeName(const Object* o);
// What a reference field's value names: false after reporting a malformed or unknown
// reference; true with null for a null value.
bool ReadRefTarget(const Json& j, ReadContext& ctx, Object*& target);
void ReportRefType(const Json& j, ReadContext& ctx, const Object* target, const char* wanted);
void DumpRef(const Object* target, Json& out);

template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        Object* o = nullptr;
        // A malformed or unknown reference leaves out unchanged, while an explicit null clears it.
        // The two cases must stay apart, which is why the result comes separately from the
        // pointer.
        if (!ReadRefTarget(j, ctx, o)) return;
        if (!o) {
            out = nullptr;
            return;
        }
        T* t = ConvertRef<T>(o);
        if (!t) {
            ReportRefType(j, ctx, o, T::kTypeName);
            return;
        }
        out = t;
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, const RemapTable& remap) {
        T* target = src.get();
        // The cast is unchecked, so Map has to return null or an object that really is a T;
        // mapping a target to an object of another type would break this.
        dst = target ? static_cast<T*>(remap.Map(target)) : nullptr;
    }
    static void Dump(const Ref<T>& v, Json& out) { DumpRef(v.get(), out); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        size_t size = 0;
        // The size is checked before out is touched, so a value that is not an array leaves the
        // old list in place.
        if (!ReadArraySize(j, ctx, size)) return;
        // Clearing before the resize makes every element start from its default. With resize
        // alone, an element whose read fails could keep what the old list had at that index.
        // Elements bind to T&, so T cannot be bool, whose vector hands out proxies.
        out.clear();
        out.resize(size);
        for (size_t i = 0; i < size; ++i) {
            PointerScope scope(ctx, i);
            FieldTraits<T>::Read(ReadArrayItem(j, i), out[i], ctx);
        }
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const RemapTable& remap) {
        // dst is emptied before src is read, so the two must be different vectors. Items then go
        // through their own traits, which remaps references inside lists and lists of records.
        dst.clear();
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            FieldTraits<T>::Copy(src[i], dst[i], remap);
    }
    static void Dump(const std::vector<T>& v, Json& out) {
        DumpArray(out);
        for (const auto& item : v)
            FieldTraits<T>::Dump(item, DumpAppend(out));
    }
};

// Persistent entries: [{"target": id, "method": "Name", "arg": value}, ...]
void ReadEventEntries(const Json& j, ArgKind dynamicArg, ReadContext& ctx,
                      std::vector<BasicEventList<>::Persistent>& out);
void DumpEventEntries(const std::vector<BasicEventList<>::Persistent>& entries, Json& out);

template <class... Args>
struct FieldTraits<BasicEventList<Args...>> {
    using List = BasicEventList<Args...>;
    // Looks at the first event argument alone, with const and reference stripped: <const
    // std::string&> gives String and <int, float> gives Int. An empty list or a first type not
    // tested here gives None.
    static constexpr ArgKind DynamicArg() {
        if constexpr (sizeof...(Args) == 0) {
            return ArgKind::None;
        } else {
            using A = std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>;
            if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
            if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
            if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
            if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
            return ArgKind::None;
        }
    }
    static void Read(const Json& j, List& out, ReadContext& ctx) {
        // The non-template reader and dumper work on the argument-free list's entry type, so they
        // need not be instantiated per event signature. Read and Dump convert entries member by
        // member.
        std::vector<BasicEventList<>::Persistent> entries;
        ReadEventEntries(j, DynamicArg(), ctx, entries);
        // ReadEventEntries returns no status, so the old entries are replaced by whatever it
        // gathered, even after an error.
        out.persistent().clear();
        for (auto& e : entries) {
            out.AddPersistent({e.target, e.method, e.arg, e.hasArg});
        }
    }
    // A copy keeps the scene-data entries (targets remapped), never code listeners.
    static void Copy(const List& src, List& dst, const RemapTable& remap) {
        dst.persistent().clear();
        for (const auto& e : src.persistent()) {
            // Remapping works on a duplicate, leaving the source's entry as it was. Null targets
            // are skipped and stay null.
            auto copy = e;
            if (Object* t = e.target.get()) copy.target = remap.Map(t);
            // An object argument is a reference too and must follow the copy; the other argument
            // kinds are plain values and have been copied already.
            if (auto* r = std::get_if<Ref<Object>>(&copy.arg)) {
                if (Object* a = r->get()) *r = remap.Map(a);
            }
            dst.AddPersistent(std::move(copy));
        }
    }
    static void Dump(const List& v, Json& out) {
        std::vector<BasicEventList<>::Persistent> entries;
        for (const auto& e : v.persistent())
            entries.push_back({e.target, e.method, e.arg, e.hasArg});
        DumpEventEntries(entries, out);
    }
};

// Nested records describe themselves with a static Reflect, like components.
template <class R>
struct FieldTraits<R, std::enable_if_t<Reflectable<R> && !std::is_base_of_v<Component, R>>> {
    static void Read(const Json& j, R& out, ReadContext& ctx);
    static void Copy(const R& src, R& dst, const RemapTable& remap) {
        // Goes field by field through the record's own TypeInfo instead of assigning the struct,
        // so references nested inside the record are remapped as well.
        TypeOf<R>().CopyFields(&src, &dst, remap);
    }
    static void Dump(const R& v, Json& out) { TypeOf<R>().DumpTo(&v, out); }
};

void ReadRecordFields(const TypeInfo& type, const Json& j, void* self, ReadContext& ctx);

template <class R>
void FieldTraits<R, std::enable_if_t<Reflectable<R> && !std::is_base_of_v<Component, R>>>::Read(
    const Json& j, R& out, ReadContext& ctx) {
    ReadRecordFields(TypeOf<R>(), j, &out, ctx);
}

// Fills a TypeInfo from a type's Reflect function.
template <class T>
class Reflector {
public:
    // Keeps a reference, so info must outlive the Reflector. The accessors stored in info capture
    // member pointers and not the Reflector, which can therefore be a short-lived local.
    explicit Reflector(TypeInfo& info) : info_(info) {}

    // F chooses the traits at compile time, and the lambdas hide both F and T behind void
    // pointers. C may be a base of T, because a member inherited from a base is deduced with the
    // base as its class.
    template <class F, class C>
    Reflector& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the type or a base");
        FieldInfo f;
        f.name = name;
        f.read = [member](void* self, const Json& j, ReadContext& ctx) {
            FieldTraits<F>::Read(j, Cast(self)->*member, ctx);
        };
        f.copy = [member](const void* src, void* dst, const RemapTable& remap) {
            FieldTraits<F>::Copy(Cast(src)->*member, Cast(dst)->*member, remap);
        };
        f.dump = [member](const void* self, Json& out) {
            FieldTraits<F>::Dump(Cast(self)->*member, out);
        };
        // The type and address let a caller reach the value directly, without going through JSON.
        // A typeid object lives until the program ends, so its address can be stored.
        f.type = &typeid(F);
        f.address = [member](void* self) -> void* { return &(Cast(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A hint for tuning tools on the field described last.
    Reflector& Range(float lo, float hi) {
        // Does nothing if no field has been described yet. After Flatten or Base, the last field
        // is the last one they added.
        if (!info_.fields.empty()) {
            info_.fields.back().rangeMin = lo;
            info_.fields.back().rangeMax = hi;
        }
        return *this;
    }

    template <class C>
    Reflector& Method(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        // The stored call ignores its argument, and does nothing when the target is null or not a
        // T.
        info_.methods.push_back({name, ArgKind::None, [fn](Object* target, const EventArg&) {
                                     if (T* t = CastTarget(target)) (t->*fn)();
                                 }});
        return *this;
    }

    template <class C, class A>
    Reflector& Method(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::decay_t<A>;
        // The kind comes from the decayed parameter, so a method taking const std::string& is
        // recorded as String. It tells which argument the stored call expects to find.
        ArgKind kind = ArgKind::None;
        if constexpr (std::is_same_v<Arg, bool>) {
            kind = ArgKind::Bool;
        } else if constexpr (std::is_same_v<Arg, int>) {
            kind = ArgKind::Int;
        } else if constexpr (std::is_same_v<Arg, float>) {
            kind = ArgKind::Float;
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            kind = ArgKind::String;
        } else if constexpr (std::is_same_v<Arg, Vec3>) {
            kind = ArgKind::Vector3;
        } else {
            // Any parameter type not matched above must be a pointer; others stop the build here
            // instead of failing when an event fires.
            static_assert(std::is_pointer_v<Arg>, "unsupported event argument");
            kind = ArgKind::Object;
        }
        info_.methods.push_back({name, kind, [fn](Object* target, const EventArg& arg) {
                                     T* t = CastTarget(target);
                                     if (!t) return;
                                     if constexpr (std::is_pointer_v<Arg>) {
                                         using P = std::remove_pointer_t<Arg>;
                                         // The argument names an object in general, so ConvertRef
                                         // finds the wanted type on it. A missing or unsuitable
                                         // reference still calls the method, with null.
                                         auto* r = std::get_if<Ref<Object>>(&arg);
                                         (t->*fn)(r ? ConvertRef<P>(r->get()) : nullptr);
                                     } else {
                                         // An argument of another type does not stop the call: a
                                         // method taking int that is given a string runs with 0.
                                         auto* v = std::get_if<Arg>(&arg);
                                         (t->*fn)(v ? *v : Arg{});
                                     }
                                 }});
        return *this;
    }

    // Describes the fields of a member record as this type's own, so scene data writes them
    // flat among the type's fields instead of as one nested object.
    template <class R, class C>
    Reflector& Flatten(R C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the record must belong to the type or a base");
        // The record describes itself into a temporary, and its fields then move to this type with
        // their names, types and range hints unchanged. Names must therefore not clash with the
        // owner's. Methods the record describes are not carried over.
        TypeInfo record;
        Reflector<R> inner(record);
        R::Reflect(inner);
        // Steps from the owner to the record before a wrapped accessor runs. With the owner at
        // 1000, the record at offset 16 and a field at offset 4 in it, address gives 1016 and then
        // 1020.
        auto in = [member](void* self) -> void* { return &(Cast(self)->*member); };
        auto inConst = [member](const void* self) -> const void* { return &(Cast(self)->*member); };
        for (FieldInfo& f : record.fields) {
            // The capture moves the old function out before f.read is assigned, so the wrapper
            // calls the original and not itself. The other three wrappers follow the same pattern.
            f.read = [in, read = std::move(f.read)](void* self, const Json& j, ReadContext& ctx) {
                read(in(self), j, ctx);
            };
            f.copy = [in, inConst, copy = std::move(f.copy)](const void* src, void* dst,
                                                             const RemapTable& remap) {
                copy(inConst(src), in(dst), remap);
            };
            f.dump = [inConst, dump = std::move(f.dump)](const void* self, Json& out) {
                dump(inConst(self), out);
            };
            f.address = [in, address = std::move(f.address)](void* self) {
                return address(in(self));
            };
            info_.fields.push_back(std::move(f));
        }
        return *this;
    }

    // Includes the fields and methods a base class describes.
    template <class B>
    Reflector& Base() {
        // The base writes into the same info_, so its fields come before those described after
        // this call. Its accessors cast the void pointer to B, not T; for a plain record that
        // requires B to sit at the start of T.
        static_assert(std::is_base_of_v<B, T>);
        Reflector<B> base(info_);
        B::Reflect(base);
        return *this;
    }

private:
    static T* Cast(void* p) {
        // A void pointer must be cast back to the type it was made from. Components are passed as
        // Component*, and the second cast then applies any offset between Component and T; records
        // are passed as T* directly.
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }
    static const T* Cast(const void* p) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<const T*>(static_cast<const Component*>(p));
        } else {
            return static_cast<const T*>(p);
        }
    }
    static T* CastTarget(Object* o) {
        // Event targets arrive as Object*, so their type is checked at run time. For a T outside
        // the Object hierarchy the result is null and its stored methods do nothing.
        if constexpr (std::is_base_of_v<Object, T>) {
            return dynamic_cast<T*>(o);
        } else {
            return nullptr;
        }
    }

    TypeInfo& info_;
};

// Each call allocates and registers a new description, so it should run once per type.
template <class T>
TypeInfo* BuildTypeInfo() {
    auto* info = new TypeInfo();  // lives for the process, like the type itself
    info->name = T::kTypeName;
    if constexpr (std::is_base_of_v<Component, T>) {
        info->isComponent = true;
        info->hooks = HooksOf<T>();
        // Abstract components and those without a default constructor are still described and
        // registered, but create stays unset, so a caller must test it before use.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info->create = [] {
                Component* c = new T();
                TypeInfo::SetHooks(c, HooksOf<T>());
                return c;
            };
        }
    }
    if constexpr (Reflectable<T>) {
        Reflector<T> r(*info);
        T::Reflect(r);
    }
    // Registered last, so that the registry receives a description whose fields, methods and hooks
    // are already filled in.
    TypeRegistry::Get().Add(info);
    return info;
}

}  // namespace pg
