#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"
#include "platform/physics/PhysicsIds.h"

namespace pg {

// Axes a body may not move along or turn about, in world axes. Flags combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
PG_ENUM_NAMES_NS(RigidbodyConstraints, RigidbodyConstraints::None,
                 RigidbodyConstraints::FreezePositionX, RigidbodyConstraints::FreezePositionY,
                 RigidbodyConstraints::FreezePositionZ, RigidbodyConstraints::FreezeRotationX,
                 RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ,
                 RigidbodyConstraints::FreezePosition, RigidbodyConstraints::FreezeRotation,
                 RigidbodyConstraints::FreezeAll)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flags)) != 0;
}

// In scene files a constraint set is one name ("FreezeRotation"), a list of names
// (["FreezePositionX", "FreezeRotation"]) or a raw integer.
template <>
struct FieldTraits<RigidbodyConstraints> : BasicCopy<RigidbodyConstraints> {
    static void Read(const Json& j, RigidbodyConstraints& out, ReadContext& ctx);
    static void Dump(const RigidbodyConstraints& v, Json& out);
};

// How AddForce changes the body: Force and Acceleration act over the next step (Acceleration
// ignores mass); Impulse and VelocityChange act at once (VelocityChange ignores mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// A physical body. Colliders on its object and on its descendants (down to the next body)
// make up its shape; its centre of mass is the volume-weighted centre of those shapes. A
// kinematic body follows its transform every physics step; a dynamic one writes its pose
// back to the transform after every step (children of the transform come along).
// Settings apply at once; the body exists while the component is enabled in an active object.
class Rigidbody : public Component {
    PG_COMPONENT(Rigidbody)
public:
    static void Reflect(Reflector<Rigidbody>& r);

    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Velocity of the centre of mass (world, units/s) and angular velocity (world, rad/s).
    // A kinematic body reads the velocity of its last move; writes to it are ignored.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from origin along the line to its centre of mass; full strength
    // at the origin falling linearly to nothing at radius (radius 0: full strength anywhere).
    // No upward modifier.
    void AddExplosionForce(float force, const Vec3& origin, float radius,
                           ForceMode mode = ForceMode::Force);

    BodyId handle() const { return handle_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplySettings();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    BodyId handle_;
};

}  // namespace pg
