/*
 * Keeps a body's settings in the component and mirrors them into the physics world through a
 * handle. OnEnable checks the settings and creates the world's body; OnDisable destroys it and
 * clears the handle. In between, a setter stores its value first and then sends the whole
 * description again, so the fields here stay the source for the settings. Velocities and forces
 * have no copy here: those calls go straight to the world, and without a world they read as zero
 * or do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/physics/PhysicsWorld.h"

namespace pg {

// Flags gather in a local value that reaches `out` only at the end, so a failed read leaves `out`
// as it was. ["FreezePositionX", "FreezeRotation"] gives 2 | 112 = 114; an empty list gives None.
void FieldTraits<RigidbodyConstraints>::Read(const Json& j, RigidbodyConstraints& out,
                                             ReadContext& ctx) {
    const auto& table = PgEnumTable(static_cast<RigidbodyConstraints*>(nullptr));
    auto one = [&](const Json& item, RigidbodyConstraints& into) {
        if (!item.is_string()) {
            ctx.Error("expected one of " + table.List() + " as a string, got " +
                      JsonKindName(item));
            return false;
        }
        const RigidbodyConstraints* v = table.Find(item.get<std::string>());
        if (!v) {
            ctx.Error("unknown value \"" + item.get<std::string>() + "\", expected one of " +
                      table.List());
            return false;
        }
        into = into | *v;
        return true;
    };
    RigidbodyConstraints value = RigidbodyConstraints::None;
    // Bits outside FreezeAll (126) are dropped: 255 becomes 126, and 1 becomes None because bit 0
    // is no flag.
    if (j.is_number_integer()) {
        value = static_cast<RigidbodyConstraints>(
            j.get<uint32_t>() & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, i);
            // One bad element gives up the whole list, so no partial set is stored.
            if (!one(j[i], value)) return;
        }
    } else if (!one(j, value)) {
        return;
    }
    out = value;
}

// Only an exact match is written as a name: 112 becomes "FreezeRotation", while a mix such as 114
// has no name and goes out as the integer, which Read takes back.
void FieldTraits<RigidbodyConstraints>::Dump(const RigidbodyConstraints& v, Json& out) {
    const auto& table = PgEnumTable(static_cast<RigidbodyConstraints*>(nullptr));
    for (const auto& [name, value] : table.entries) {
        if (value == v) return DumpString(name, out);
    }
    DumpInt(static_cast<uint32_t>(v), out);
}

// The fields are bound directly, so values read this way do not pass through the setters; OnEnable
// therefore checks mass and both drags again.
void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::mass_);
    r.Field("drag", &Rigidbody::drag_);
    r.Field("angularDrag", &Rigidbody::angularDrag_);
    r.Field("useGravity", &Rigidbody::useGravity_);
    r.Field("isKinematic", &Rigidbody::isKinematic_);
    r.Field("constraints", &Rigidbody::constraints_);
}

namespace {

BodyDesc DescribeBody(const Rigidbody& rb) {
    BodyDesc d;
    d.mass = rb.mass();
    d.drag = rb.drag();
    d.angularDrag = rb.angularDrag();
    d.useGravity = rb.useGravity();
    d.isKinematic = rb.isKinematic();
    d.constraints = rb.constraints();
    return d;
}

bool Finite3(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Zero, negative, infinite and NaN masses all become 1, with a warning.
float CheckedMass(float mass, const std::string& who) {
    if (std::isfinite(mass) && mass > 0.0f) return mass;
    Log::Warning("mass " + std::to_string(mass) + " of \"" + who + "\" must be above 0; using 1");
    return 1.0f;
}

// Unlike mass, 0 is a valid drag and passes unchanged.
float CheckedDrag(float drag, const char* what, const std::string& who) {
    if (std::isfinite(drag) && drag >= 0.0f) return drag;
    Log::Warning(std::string(what) + " " + std::to_string(drag) + " of \"" + who +
                 "\" must be 0 or more; using 0");
    return 0.0f;
}

}  // namespace

// The checks come first because DescribeBody reads the fields they correct.
void Rigidbody::OnEnable() {
    mass_ = CheckedMass(mass_, name());
    drag_ = CheckedDrag(drag_, "drag", name());
    angularDrag_ = CheckedDrag(angularDrag_, "angular drag", name());
    handle_ = PhysicsWorld::Get().CreateBody(*this, DescribeBody(*this));
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->DestroyBody(handle_);
    // An empty handle makes ApplySettings and worldCenterOfMass treat the body as absent until the
    // next OnEnable.
    handle_ = {};
}

// Settings go to the world at once when the body exists, else at its creation.
void Rigidbody::ApplySettings() {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && handle_.valid()) {
        w->SetBodySettings(handle_, DescribeBody(*this));
    }
}

// The corrected value is what gets stored, so mass() returns 1 after SetMass(-2).
void Rigidbody::SetMass(float mass) {
    mass_ = CheckedMass(mass, name());
    ApplySettings();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = CheckedDrag(drag, "drag", name());
    ApplySettings();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    angularDrag_ = CheckedDrag(angularDrag, "angular drag", name());
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplySettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    ApplySettings();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // The same mask as for integers in Read, so stray bits cannot enter by either way.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    ApplySettings();
}

Vec3 Rigidbody::velocity() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->LinearVelocity(handle_) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetLinearVelocity(handle_, v);
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->AngularVelocity(handle_) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vec3& av) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SetAngularVelocity(handle_, av);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    // With no body to ask, the object's own position stands in for the centre.
    if (!w || !handle_.valid()) return transform()->position();
    w->Flush();
    return w->CenterOfMass(handle_);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddForce(handle_, force, mode);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddTorque(handle_, torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& origin, float radius, ForceMode mode) {
    // A NaN distance would fail the radius test below and carry on into AddForce, so bad numbers
    // are stopped here.
    if (!std::isfinite(force) || !std::isfinite(radius) || !Finite3(origin)) {
        Log::Warning("explosion on \"" + name() + "\" needs finite numbers; ignored");
        return;
    }
    Vec3 away = worldCenterOfMass() - origin;
    float distance = glm::length(away);
    if (radius > 0.0f && distance > radius) return;
    // With force 100, radius 4 and distance 1, falloff is 0.75 and the push is 75. A negative
    // radius acts like 0: no cutoff and full strength.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // At the centre of mass there is no direction to normalise, and dividing by a zero distance
    // would give NaN; the push then goes straight up.
    Vec3 dir = distance > 1e-6f ? away / distance : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

}  // namespace pg
