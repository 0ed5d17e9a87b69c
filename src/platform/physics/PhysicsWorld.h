#pragma once
#include <memory>

#include "platform/core/EngineService.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/CharacterJointSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsIds.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

class Engine;
class Joint;

// Settings of a body when it is made; the owner's transform gives its placement.
struct BodyDesc {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

struct ColliderDesc {
    ShapeDesc shape;
    bool isTrigger = false;
};

// A joint between the owner's body and `connected` (null: the world), in the owner's local
// space. Fixed joints use only the bodies; character joints also `character`.
struct JointDesc {
    enum class Kind { Fixed, Character };
    Kind kind = Kind::Fixed;
    Ref<Rigidbody> connected;
    CharacterJointSettings character;
};

// The one Bullet world of all loaded scenes, an engine service. Components register their
// bodies, colliders and joints here and get handles back. Shape and joint building waits for
// the next step (or query), so a scene's components may wake in any order. Each FixedStep:
//   1. apply pending changes (compound shapes, attachments, joints);
//   2. pull placements: kinematic bodies, moved dynamic bodies (a teleport) and moved static
//      or trigger colliders follow their transforms;
//   3. step Bullet by exactly dt (one substep);
//   4. push poses of dynamic bodies to their transforms, parents before children;
//   5. deliver trigger-enter and collision-enter events (see ContactPairs.h).
// The same calls in the same order give the same results.
class PhysicsWorld final : public EngineService {
public:
    // The world of Engine::instance (every engine makes one at start).
    static PhysicsWorld& Get();
    // The world if there is one (removal paths use it: at teardown there may be none).
    static PhysicsWorld* Find();

    PhysicsWorld();
    ~PhysicsWorld() override;
    const char* serviceName() const override { return "physics"; }

    // A finished pose holds its weight through a chain of locked joints from the hips down to one
    // foot; with Bullet's usual 10 passes that chain sags several degrees and the body topples
    // from a foot it stands squarely on. Joints that start from last step's impulses (see
    // JointSolver) hold it within a degree at 20 passes; 16 already lose a 3 cm case.
    static constexpr int kDefaultSolverIterations = 20;
    void FixedStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    int solverIterations() const;
    void SetSolverIterations(int iterations);

    BodyId CreateBody(Rigidbody& owner, const BodyDesc& desc);
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    void SetBodySettings(BodyId id, const BodyDesc& desc);
    Vec3 LinearVelocity(BodyId id) const;
    void SetLinearVelocity(BodyId id, const Vec3& v);
    Vec3 AngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, const Vec3& w);
    Vec3 CenterOfMass(BodyId id) const;  // world space
    void AddForce(BodyId id, const Vec3& force, ForceMode mode);
    void AddTorque(BodyId id, const Vec3& torque, ForceMode mode);

    ColliderId CreateCollider(Collider& owner, const ColliderDesc& desc);
    void DestroyCollider(ColliderId id);
    void SetColliderDesc(ColliderId id, const ColliderDesc& desc);
    Rigidbody* AttachedBody(ColliderId id);

    JointId CreateJoint(Joint& owner, const JointDesc& desc);
    void DestroyJoint(JointId id);
    void SetJointDesc(JointId id, const JointDesc& desc);
    bool IsBuilt(JointId id) const;

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit& hit);

    // Applies pending changes now (the step and queries do it themselves).
    void Flush();

    int bodyCount() const;
    int jointCount() const;  // built joints

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    static PhysicsWorld* current_;
    Engine* engine_ = nullptr;  // the engine this world serves
};

}  // namespace pg
