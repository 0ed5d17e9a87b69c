// One physics step of standing ragdolls on a floor (2 and 20): through our layer (components,
// transforms, contact events) and two in bare Bullet with the same bodies, constraints and
// solver. "fallen" counts the characters whose hips dropped 5 cm or tilted: a cheap step
// that lets them fall measures a different world.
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

constexpr float kDt = 0.02f;

// Characters 2 m apart in a row centred on the origin, as the peer's bench lays them out.
Vec3 Place(int i, int count) {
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
        r.hips()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        hips.push_back(r.hips());
    }
    const float standingY = hips[0]->transform()->position().y;
    engine.RunFrames(50, kDt);  // joints built, contacts settled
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
    return {q.x, q.y, q.z, q.w};
}

std::unique_ptr<btCollisionShape> Primitive(const ShapeDesc& d, float& volume) {
    if (d.kind == ShapeDesc::Kind::Box) {
        volume = d.size.x * d.size.y * d.size.z;
        return std::make_unique<btBoxShape>(Bt(d.size * 0.5f));
    }
    if (d.kind == ShapeDesc::Kind::Sphere) {
        volume = 4.0f / 3.0f * math::kPi * d.radius * d.radius * d.radius;
        return std::make_unique<btSphereShape>(d.radius);
    }
    float cylinder = std::max(d.height - 2 * d.radius, 0.0f);
    volume = math::kPi * d.radius * d.radius * (cylinder + 4.0f / 3.0f * d.radius);
    return std::make_unique<btCapsuleShape>(d.radius, cylinder);
}

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The passes our layer runs, so the two measure the same solve.
        world.getSolverInfo().m_numIterations = PhysicsWorld::kDefaultSolverIterations;
        auto floorShape = std::make_unique<btBoxShape>(btVector3(20, 0.5f, 20));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, floorShape.get());
        auto floor = std::make_unique<btRigidBody>(info);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(floor.get());
        shapes.push_back(std::move(floorShape));
        bodies.push_back(std::move(floor));
    }
    ~BareWorld() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }

    void AddRagdoll(const recipe::RagdollSettings& s, const Vec3& at) {
        std::vector<Mat4> world_ws;
        std::vector<btRigidBody*> made;
        for (const recipe::RagdollPart& p : s.parts) {
            Mat4 parent = p.parent < 0 ? glm::translate(Mat4(1.0f), at) : world_ws[p.parent];
            Mat4 local = math::TRS(p.localPosition, math::FromEuler(p.localEuler), Vec3(1.0f));
            world_ws.push_back(parent * local);
            Mat4 m = world_ws.back();
            Quat rot = glm::quat_cast(Mat3(m));
            Vec3 origin(m[3]);

            float v0 = 0, v1 = 0;
            auto main = Primitive(p.shape, v0);
            Vec3 com_ls = p.shape.center;
            btCollisionShape* shape = main.get();
            if (p.hasFoot) {
                auto foot = Primitive(p.foot, v1);
                Vec3 footCenter = p.footPosition + p.foot.center;
                com_ls = (p.shape.center * v0 + footCenter * v1) / (v0 + v1);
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
            body->setWorldTransform(btTransform(Bt(rot), Bt(origin + rot * com_ls)));
            body->setDamping(0, 1.0f - std::exp(-0.05f));
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            made.push_back(body.get());
            bodies.push_back(std::move(body));

            if (p.parent < 0) {
                made.back()->setAngularFactor(btVector3(0, 0, 0));  // hips rotation frozen
                continue;
            }
            Vec3 x = glm::normalize(rot * p.axis);
            Vec3 y = glm::normalize(rot * p.swingAxis);
            Vec3 z = glm::cross(x, y);
            btTransform frame_ws(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                                 Bt(origin));
            btRigidBody* a = made[p.parent];
            btRigidBody* b = made.back();
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
                *a, *b, a->getCenterOfMassTransform().inverse() * frame_ws,
                b->getCenterOfMassTransform().inverse() * frame_ws, RO_XZY);
            float r = math::kDeg2Rad;
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            joint->setAngularLowerLimit(btVector3(-p.highTwist * r, -p.swing1 * r, -p.swing2 * r));
            joint->setAngularUpperLimit(btVector3(-p.lowTwist * r, p.swing1 * r, p.swing2 * r));
            for (int i = 3; i < 6; ++i)
                joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }
};

void BareBulletStep(benchmark::State& state) {
    BareWorld w;
    for (int i = 0; i < 2; ++i)
        w.AddRagdoll(recipe::BalancedRagdoll(), Place(i, 2));
    for (int i = 0; i < 50; ++i)
        w.world.stepSimulation(kDt, 0);
    for (auto _ : state)
        w.world.stepSimulation(kDt, 0);
}
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
