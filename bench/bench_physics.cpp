// One physics step of standing ragdolls on a floor (2 and 20): through our layer (components,
// transforms, contact events), and in bare Bullet with the same bodies, with our joints or
// cone-twist ones at a range of passes, or as articulations (btMultiBody). "fallen" counts the
// characters whose hips dropped 5 cm or tilted: a cheap step that lets them fall measures a
// different world.
#include <BulletDynamics/Featherstone/btMultiBody.h>
#include <BulletDynamics/Featherstone/btMultiBodyConstraintSolver.h>
#include <BulletDynamics/Featherstone/btMultiBodyDynamicsWorld.h>
#include <BulletDynamics/Featherstone/btMultiBodyLinkCollider.h>
#include <BulletDynamics/Featherstone/btMultiBodySphericalJointLimit.h>
#include <BulletDynamics/Featherstone/btMultiBodySphericalJointMotor.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "GameTypes.h"
#include "platform/physics/JointSolver.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RagdollRecipe.h"

using namespace pg;

namespace {

// Compares the cost of a physics step across three builds of the same standing characters. The
// engine version steps PhysicsWorld; the other two turn the recipe's parts into Bullet objects
// directly, as separate rigid bodies with joints or as one multibody per character. All go through
// the same sequence: build at the spots Place gives, note the standing hip height, settle for 50
// steps, time single steps, then compare hip heights. The bare worlds share Primitive for shapes
// and TimeSteps for the measuring.
constexpr float kDt = 0.02f;

// Characters 2 m apart in a row centred on the origin, as the peer's bench lays them out.
Vec3 Place(int i, int count) {
    // Two characters stand at x = -1 and 1; twenty run from -19 to 19, which still fits the bare
    // floors' half-width of 20.
    return {2.0f * static_cast<float>(i) - static_cast<float>(count - 1), 0, 0};
}

void OurLayerStep(benchmark::State& state) {
    static bool registered = (RegisterAllTypes(), true);
    (void)registered;
    Log::SetStderrEnabled(false);
    Engine engine;
    recipe::BuildFloor();
    const int count = static_cast<int>(state.range(0));
    std::vector<Rigidbody*> hips;
    for (int i = 0; i < count; ++i) {
        recipe::Ragdoll r = recipe::BuildRagdoll(recipe::BalancedRagdoll(), Place(i, count));
        // Holds the hips upright, the counterpart of the zero angular factor in BareWorld.
        r.hips()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        hips.push_back(r.hips());
    }
    // One height serves for all, since every character is built from the same recipe at y = 0. It
    // is read before the settling frames, so a fall during settling counts too.
    const float standingY = hips[0]->transform()->position().y;
    engine.RunFrames(50, kDt);  // joints built, contacts settled
    // Stepping the physics world directly leaves the rest of the frame out of the timing.
    PhysicsWorld& world = PhysicsWorld::Get();
    for (auto _ : state)
        world.FixedStep(kDt);
    int fallen = 0;
    for (Rigidbody* h : hips)
        fallen += standingY - h->transform()->position().y > 0.05f;
    state.counters["fallen"] = fallen;
}
BENCHMARK(OurLayerStep)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

// --- the same world in bare Bullet -----------------------------------------------------

btVector3 Bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(const Quat& q) {
    // Bullet takes w last, unlike the Quat constructor, which takes it first.
    return {q.x, q.y, q.z, q.w};
}

// Also reports the volume, which callers use as the weight when they combine a part with its foot.
// The caller owns the shape and must keep it alive as long as a body uses it.
std::unique_ptr<btCollisionShape> Primitive(const ShapeDesc& d, float& volume) {
    if (d.kind == ShapeDesc::Kind::Box) {
        volume = d.size.x * d.size.y * d.size.z;
        // Bullet wants half extents, while the recipe stores full sizes.
        return std::make_unique<btBoxShape>(Bt(d.size * 0.5f));
    }
    if (d.kind == ShapeDesc::Kind::Sphere) {
        volume = 4.0f / 3.0f * math::kPi * d.radius * d.radius * d.radius;
        return std::make_unique<btSphereShape>(d.radius);
    }
    // The recipe's height includes both caps, whereas Bullet's capsule takes the straight part
    // alone: height 0.5 with radius 0.1 leaves 0.3. A height of at most two radii clamps to 0,
    // leaving a sphere.
    float cylinder = std::max(d.height - 2 * d.radius, 0.0f);
    volume = math::kPi * d.radius * d.radius * (cylinder + 4.0f / 3.0f * d.radius);
    return std::make_unique<btCapsuleShape>(d.radius, cylinder);
}

// The joints a bare world can be built with, to weigh them against each other.
enum class BareJoint { SixDof, ConeTwist };

struct BareWorld {
    // Declaration order matters: the dispatcher points at config, and the world at everything
    // above it. Destruction runs in reverse, so joints go before bodies, bodies before shapes, and
    // all of them before the world.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BareJoint kind = BareJoint::SixDof;
    std::vector<btRigidBody*> hips;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    explicit BareWorld(BareJoint joint = BareJoint::SixDof,
                       int passes = PhysicsWorld::kDefaultSolverIterations)
        : kind(joint) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = passes;
        // Half extents of 0.5 with the centre at y = -0.5 put the floor's top at y = 0, where the
        // characters stand. Mass 0 makes the body static.
        auto floorShape = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, floorShape.get());
        auto floor = std::make_unique<btRigidBody>(info);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(floor.get());
        // Moving the unique_ptr doesn't move the shape, so the raw pointer the body already holds
        // stays valid.
        shapes.push_back(std::move(floorShape));
        bodies.push_back(std::move(floor));
    }
    // The world stores raw pointers, so everything is taken out before the vectors free it, joints
    // first because they refer to the bodies.
    ~BareWorld() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }

    // Parts must list parents before children: a part looks up its parent's matrix and body by
    // index. Both lists gain one entry for every part, the hips included, so their indices match
    // the recipe's.
    void AddRagdoll(const recipe::RagdollSettings& s, const Vec3& at) {
        std::vector<Mat4> world_ws;
        std::vector<btRigidBody*> made;
        for (const recipe::RagdollPart& p : s.parts) {
            Mat4 parent = p.parent < 0 ? glm::translate(Mat4(1.0f), at) : world_ws[p.parent];
            Mat4 local = math::TRS(p.localPosition, math::FromEuler(p.localEuler), Vec3(1.0f));
            world_ws.push_back(parent * local);
            Mat4 m = world_ws.back();
            // The matrices carry unit scale, so their upper 3x3 is a pure rotation and converts
            // directly to a quaternion.
            Quat rot = glm::quat_cast(Mat3(m));
            Vec3 origin(m[3]);

            float v0 = 0, v1 = 0;
            auto main = Primitive(p.shape, v0);
            Vec3 com_ls = p.shape.center;
            btCollisionShape* shape = main.get();
            if (p.hasFoot) {
                auto foot = Primitive(p.foot, v1);
                Vec3 footCenter = p.footPosition + p.foot.center;
                // Volume-weighted centre of the two shapes. With volumes 3 and 1 and centres at y
                // = 0 and -0.4, the result is -0.1, and the child shapes then sit at 0.1 and -0.3
                // from it.
                com_ls = (p.shape.center * v0 + footCenter * v1) / (v0 + v1);
                // A compound shape is needed because a Bullet body's origin is its centre of mass,
                // so the two children must be offset around it. The compound doesn't own them;
                // shapes keeps all three alive.
                auto compound = std::make_unique<btCompoundShape>();
                compound->addChildShape(
                    btTransform(btQuaternion::getIdentity(), Bt(p.shape.center - com_ls)),
                    main.get());
                compound->addChildShape(
                    btTransform(btQuaternion::getIdentity(), Bt(footCenter - com_ls)), foot.get());
                shape = compound.get();
                shapes.push_back(std::move(foot));
                shapes.push_back(std::move(compound));
            }
            shapes.push_back(std::move(main));
            btVector3 inertia;
            shape->calculateLocalInertia(p.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            // Places the body by its centre of mass, not by the joint position in origin.
            body->setWorldTransform(btTransform(Bt(rot), Bt(origin + rot * com_ls)));
            // Bullet multiplies velocity by (1 - damping)^dt. With this value that becomes
            // exp(-0.05 * dt), a decay rate of 0.05 per second, leaving about 95% of the spin
            // after one second.
            body->setDamping(0, 1.0f - std::exp(-0.05f));
            // Standing characters would otherwise fall asleep, and the timed steps would measure
            // an idle world.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            made.push_back(body.get());
            bodies.push_back(std::move(body));

            if (p.parent < 0) {
                // The root has no parent to be joined to, so it ends here, after being recorded
                // for the fall count.
                made.back()->setAngularFactor(btVector3(0, 0, 0));  // hips rotation frozen
                hips.push_back(made.back());
                continue;
            }
            Vec3 x = glm::normalize(rot * p.axis);
            Vec3 y = glm::normalize(rot * p.swingAxis);
            // Completes a right-handed frame with twist about x and swings about y and z. The
            // recipe's two axes must be perpendicular for it to be a proper rotation; the matrix
            // constructor takes rows, so the axes end up as columns.
            Vec3 z = glm::cross(x, y);
            btTransform frame_ws(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                                 Bt(origin));
            btRigidBody* a = made[p.parent];
            btRigidBody* b = made.back();
            // The same world frame is expressed relative to each body's centre of mass. The two
            // coincide in the built pose, so every joint starts at angle zero.
            btTransform frameA = a->getCenterOfMassTransform().inverse() * frame_ws;
            btTransform frameB = b->getCenterOfMassTransform().inverse() * frame_ws;
            if (kind == BareJoint::ConeTwist) {
                // Twist is symmetric here, so the wider end of ours is taken for both.
                float r = math::kDeg2Rad;
                // The cone has a single twist span, applied both ways: limits of -20 and 70
                // degrees become 70 either side.
                float twist = std::max(std::abs(p.lowTwist), std::abs(p.highTwist)) * r;
                auto cone = std::make_unique<btConeTwistConstraint>(*a, *b, frameA, frameB);
                // The first argument is the swing about z and the second about y, hence swing2
                // before swing1, matching the axes used for the six-degree joint below.
                cone->setLimit(p.swing2 * r, p.swing1 * r, twist);
                // The flag turns off collision between the two linked bodies, whose shapes may
                // overlap at the joint.
                world.addConstraint(cone.get(), true);
                joints.push_back(std::move(cone));
                continue;
            }
            auto joint =
                std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB, RO_XZY);
            float r = math::kDeg2Rad;
            // Equal lower and upper limits lock all three translations, so the joint can only
            // rotate.
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            // The twist range is negated and its ends swapped, which keeps lower below upper: -20
            // to 70 becomes -70 to 20. The swings are symmetric and need no such care.
            joint->setAngularLowerLimit(btVector3(-p.highTwist * r, -p.swing1 * r, -p.swing2 * r));
            joint->setAngularUpperLimit(btVector3(-p.lowTwist * r, p.swing1 * r, p.swing2 * r));
            // Indices 3 to 5 are the angular axes. The value is the share of a limit violation
            // that the solver tries to correct in one step.
            for (int i = 3; i < 6; ++i)
                joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }
};

// Settles a bare world for 50 steps, times its step, then counts the characters whose hips
// (hipY(i), standing at standing[i]) dropped 5 cm.
template <class World, class HipY>
void TimeSteps(benchmark::State& state, World& world, const std::vector<float>& standing,
               HipY hipY) {
    // Zero substeps makes Bullet advance by exactly kDt in one step per call. With its default
    // fixed step of 1/60 s, a call could do one or two steps, and the timings would vary.
    for (int i = 0; i < 50; ++i)
        world.stepSimulation(kDt, 0);
    for (auto _ : state)
        world.stepSimulation(kDt, 0);
    int fallen = 0;
    // Relies on hipY using the same character order as standing.
    for (size_t i = 0; i < standing.size(); ++i)
        fallen += standing[i] - hipY(i) > 0.05f;
    state.counters["fallen"] = fallen;
}

// Args: joint kind (BareJoint), solver passes, characters.
void BareBulletStep(benchmark::State& state) {
    // The argument is cast straight to the enum, so 0 means SixDof and 1 ConeTwist; reordering the
    // enumerators would change what the registered runs measure.
    BareWorld w(static_cast<BareJoint>(state.range(0)), static_cast<int>(state.range(1)));
    const int count = static_cast<int>(state.range(2));
    for (int i = 0; i < count; ++i)
        w.AddRagdoll(recipe::BalancedRagdoll(), Place(i, count));
    // Heights are taken as built, before TimeSteps settles the world.
    std::vector<float> hipY;
    for (btRigidBody* h : w.hips)
        hipY.push_back(h->getCenterOfMassPosition().y());
    TimeSteps(state, w.world, hipY,
              [&](size_t i) { return w.hips[i]->getCenterOfMassPosition().y(); });
}
// The two products add up to 12 runs: the six-degree joint at 1, 10 and 20 passes, the cone-twist
// at 5, 10 and 20, each with 2 and 20 characters.
BENCHMARK(BareBulletStep)
    ->ArgNames({"joint", "passes", "n"})
    ->ArgsProduct({{0}, {1, 10, 20}, {2, 20}})
    ->ArgsProduct({{1}, {5, 10, 20}, {2, 20}})
    ->Unit(benchmark::kMicrosecond);

// --- the same characters as reduced-coordinate articulations -----------------------------

// Each character is one btMultiBody: spherical joints whose limits and motors hold the built
// pose. Bullet's multibody cannot freeze a base's rotation, so the hips get an inertia large
// enough that the step leaves them as they are.
struct ArticulatedWorld {
    // As in BareWorld, members are declared so that what the world points at is built before it
    // and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btMultiBodyConstraintSolver solver;
    btMultiBodyDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btRigidBody> floor;
    std::vector<std::unique_ptr<btMultiBody>> characters;
    std::vector<std::unique_ptr<btMultiBodyLinkCollider>> colliders;
    std::vector<std::unique_ptr<btMultiBodyConstraint>> constraints;

    bool motors = true;

    ArticulatedWorld(int passes, bool withMotors) : motors(withMotors) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = passes;
        auto floorShape = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, floorShape.get());
        floor = std::make_unique<btRigidBody>(info);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(floor.get());
        shapes.push_back(std::move(floorShape));
    }
    // Constraints and colliders both refer to the multibodies, so they leave the world first.
    ~ArticulatedWorld() {
        for (auto& c : constraints)
            world.removeMultiBodyConstraint(c.get());
        for (auto& c : colliders)
            world.removeCollisionObject(c.get());
        for (auto& m : characters)
            world.removeMultiBody(m.get());
        world.removeRigidBody(floor.get());
    }

    // Returns a borrowed pointer, as shapes keeps ownership, and hands back the centre of mass in
    // the part's own space. The weighting is the same as in BareWorld, so both bare worlds place
    // their masses alike.
    btCollisionShape* PartShape(const recipe::RagdollPart& p, Vec3& com_ls) {
        float v0 = 0, v1 = 0;
        auto main = Primitive(p.shape, v0);
        com_ls = p.shape.center;
        btCollisionShape* shape = main.get();
        if (p.hasFoot) {
            auto foot = Primitive(p.foot, v1);
            Vec3 footCenter = p.footPosition + p.foot.center;
            com_ls = (p.shape.center * v0 + footCenter * v1) / (v0 + v1);
            auto compound = std::make_unique<btCompoundShape>();
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), Bt(p.shape.center - com_ls)), main.get());
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), Bt(footCenter - com_ls)), foot.get());
            shape = compound.get();
            shapes.push_back(std::move(foot));
            shapes.push_back(std::move(compound));
        }
        shapes.push_back(std::move(main));
        return shape;
    }

    void AddRagdoll(const recipe::RagdollSettings& s, const Vec3& at) {
        // Part 0 is the multibody's base and part i is link i - 1, with -1 standing for the base.
        // Part 3 with parent 1 thus becomes link 2 under link 0.
        const int links = static_cast<int>(s.parts.size()) - 1;
        std::vector<Quat> rot;
        std::vector<Vec3> origin, com;
        std::vector<btCollisionShape*> partShapes;
        std::vector<Mat4> world_ws;
        // All poses, mass centres and shapes are gathered before any link is set up, because a
        // link needs its parent's values as well as its own.
        for (const recipe::RagdollPart& p : s.parts) {
            Mat4 parent = p.parent < 0 ? glm::translate(Mat4(1.0f), at) : world_ws[p.parent];
            world_ws.push_back(parent *
                               math::TRS(p.localPosition, math::FromEuler(p.localEuler), Vec3(1)));
            rot.push_back(glm::quat_cast(Mat3(world_ws.back())));
            origin.push_back(Vec3(world_ws.back()[3]));
            Vec3 com_ls;
            partShapes.push_back(PartShape(p, com_ls));
            com.push_back(origin.back() + rot.back() * com_ls);
        }
        const recipe::RagdollPart& hips = s.parts[0];
        // The last two flags say that the base is free to move and that the character may not
        // sleep, so the timed steps always have work to do.
        auto mb = std::make_unique<btMultiBody>(links, hips.mass, btVector3(1e6f, 1e6f, 1e6f),
                                                false, false);
        mb->setBaseWorldTransform(btTransform(Bt(rot[0]), Bt(com[0])));
        for (int i = 1; i <= links; ++i) {
            const recipe::RagdollPart& p = s.parts[i];
            const int parent = p.parent;
            btVector3 inertia;
            partShapes[i]->calculateLocalInertia(p.mass, inertia);
            // Turns vectors from the parent's frame into this link's, the direction Bullet
            // expects.
            Quat parentToThis = glm::inverse(rot[i]) * rot[parent];
            // The link offset comes in two legs: from the parent's centre of mass to the joint, in
            // the parent's frame, then from the joint to this link's centre of mass, in its own
            // frame. Using the parent's joint origin instead would shift the whole limb.
            Vec3 pivotInParent = glm::inverse(rot[parent]) * (origin[i] - com[parent]);
            Vec3 comInThis = glm::inverse(rot[i]) * (com[i] - origin[i]);
            mb->setupSpherical(i - 1, p.mass, inertia, parent - 1, Bt(parentToThis),
                               Bt(pivotInParent), Bt(comInThis), true);
        }
        // Must come after the last link is set up and before the body is used, since it sizes the
        // internal buffers from the links' degrees of freedom.
        mb->finalizeMultiDof();
        mb->setLinearDamping(0);
        mb->setAngularDamping(0.05f);
        world.addMultiBody(mb.get());
        // Starts at 0 to include the base, whose link index is -1. Each collider is given its
        // built pose here, so contacts are right from the first step.
        for (int i = 0; i <= links; ++i) {
            auto col = std::make_unique<btMultiBodyLinkCollider>(mb.get(), i - 1);
            col->setCollisionShape(partShapes[i]);
            col->setWorldTransform(btTransform(Bt(rot[i]), Bt(com[i])));
            // The group and mask are given explicitly so that the links collide with the static
            // floor.
            world.addCollisionObject(col.get(), btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
            // The collider already knows its multibody; this sets the pointer the other way, which
            // Bullet follows to keep the collider's transform up to date.
            if (i == 0)
                mb->setBaseCollider(col.get());
            else
                mb->getLink(i - 1).m_collider = col.get();
            colliders.push_back(std::move(col));
        }
        float r = math::kDeg2Rad;
        for (int i = 1; i <= links; ++i) {
            const recipe::RagdollPart& p = s.parts[i];
            float twist = std::max(std::abs(p.lowTwist), std::abs(p.highTwist)) * r;
            // Each limit is kept at 0.001 radians or more, about 0.06 degrees, so a recipe angle
            // of zero doesn't produce a zero-width limit.
            auto limit = std::make_unique<btMultiBodySphericalJointLimit>(
                mb.get(), i - 1, std::max(p.swing1 * r, 1e-3f), std::max(p.swing2 * r, 1e-3f),
                std::max(twist, 1e-3f), 100.0f);
            world.addMultiBodyConstraint(limit.get());
            constraints.push_back(std::move(limit));
            if (!motors) continue;
            auto motor = std::make_unique<btMultiBodySphericalJointMotor>(mb.get(), i - 1, 50.0f);
            // The identity is the joint's built pose, because setupSpherical received the built
            // relative rotation as its rest. The motor pulls towards that pose and, through the
            // zero velocity target, damps motion around it.
            motor->setPositionTarget(btQuaternion::getIdentity(), 0.3f);
            motor->setVelocityTarget(btVector3(0, 0, 0), 1.0f);
            world.addMultiBodyConstraint(motor.get());
            constraints.push_back(std::move(motor));
        }
        // Ownership moves last; colliders, constraints and the world already hold the raw pointer,
        // which the move leaves unchanged.
        characters.push_back(std::move(mb));
    }
};

// Args: solver passes, characters, motors (0: limits alone).
void ArticulatedStep(benchmark::State& state) {
    ArticulatedWorld w(static_cast<int>(state.range(0)), state.range(2) != 0);
    const int count = static_cast<int>(state.range(1));
    for (int i = 0; i < count; ++i)
        w.AddRagdoll(recipe::BalancedRagdoll(), Place(i, count));
    std::vector<float> hipY;
    // The base position is the hips' centre of mass, the same quantity BareBulletStep reads, so
    // the fallen counts can be compared.
    for (auto& m : w.characters)
        hipY.push_back(m->getBasePos().y());
    TimeSteps(state, w.world, hipY, [&](size_t i) { return w.characters[i]->getBasePos().y(); });
}
// Twelve runs in all: three pass counts, two crowd sizes, and motors off or on.
BENCHMARK(ArticulatedStep)
    ->ArgNames({"passes", "n", "motors"})
    ->ArgsProduct({{5, 10, 20}, {2, 20}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
