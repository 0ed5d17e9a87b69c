/*
 * Simulates scene components with Bullet. Bodies, colliders and joints are records in slot pools,
 * reached through generational handles; changes to shapes, attachments or joints mark records
 * dirty, and Flush turns the marks into Bullet objects in the order attachments, collider shapes,
 * body shapes, joints. A step flushes, copies moved transforms into Bullet, simulates, writes
 * dynamic poses back, gathers contacts and then delivers enter events. Transform version numbers
 * tell a move made by code from a pose the simulation wrote.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/ChildPhysicsEvents.h"
#include "platform/physics/ContactPairs.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointSolver.h"

namespace pg {

namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// Quat takes w first and btQuaternion takes it last, so the two conversions list their components
// in different orders.
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The rotation is tested as a quaternion, the form in which PushPoses hands it to a Transform.
bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

// What a Bullet collision object stands for: user index = kind, user index 2 = slot.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// Lower bound for half extents and radii after scaling. It keeps each shape's volume above zero,
// which RebuildBodyShape needs when it divides by the total volume.
constexpr float kMinExtent = 0.001f;
// Means "no slot". Zero cannot serve for this, because slot 0 is a real record.
constexpr uint32_t kNone = ~0u;

// Resolves a handle to its record, or to null when the handle was never set, its record has died
// or its slot has been given out again. The result points into the vector, so it holds only until
// the next Allocate on the same pool.
template <class Id, class Rec>
Rec* Lookup(std::vector<Rec>& pool, Id id) {
    if (!id.valid() || id.index >= pool.size()) return nullptr;
    Rec& r = pool[id.index];
    return r.alive && r.generation == id.generation ? &r : nullptr;
}

// Reuses the slot freed last before growing the pool. The generation goes up by one on each use:
// slot 0 is first handed out as {0, 1} and after a destroy as {0, 2}, so Lookup refuses the old
// {0, 1}. Counting from 1 also keeps generation 0 free to mean an unset handle.
template <class Id, class Rec>
Id Allocate(std::vector<Rec>& pool, std::vector<uint32_t>& free) {
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(pool.size());
        pool.emplace_back();
    }
    Rec& r = pool[index];
    PG_ASSERT(!r.alive, "a physics slot goes back to the free list only when its record dies");
    uint32_t generation = r.generation + 1;
    // A fresh record drops what the former owner left and puts the dirty marks back to true, so
    // the next flush builds the item. The generation is saved first because this assignment clears
    // it.
    r = Rec();
    r.generation = generation;
    r.alive = true;
    return Id{index, generation};
}

}  // namespace

// Owns the Bullet world and the record pools. Member order matters: the configuration, dispatcher,
// broadphase and solver are built before the world that takes their addresses, and the record
// vectors, declared later, are destroyed before it.
struct PhysicsWorld::Impl {
    // One Rigidbody. The origin of the Bullet body is the centre of mass and not the object's
    // origin; com_ls converts between the two. The compound, where there is one, only points at
    // shapes that the collider records own, so a shape must outlive its use there.
    struct BodyRec {
        uint32_t generation = 0;
        bool alive = false;
        Rigidbody* owner = nullptr;
        Transform* transform = nullptr;
        BodyDesc desc;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        Vec3 linearBefore{0.0f}, angularBefore{0.0f};  // at the start of the step
        Vec3 com_ls{0.0f};  // centre of mass in the object's unscaled local frame
        // Diagonal inertia for a mass of 1. ApplySettings multiplies it by the mass, so a change
        // of mass needs no shape rebuild.
        btVector3 inertiaPerMass{0.1f, 0.1f, 0.1f};
        std::vector<uint32_t> solids;  // solid colliders, in compound child order
        uint32_t layers = 0;           // layers of the solid colliders
        // Transform version that Bullet already reflects; all ones stands for not synced yet.
        uint64_t syncedVersion = ~0ull;
        bool shapeDirty = true;
    };
    // One collider, present in Bullet in one of two ways. A solid one on a body lends its shape to
    // that body and has no object; a static one or a trigger has its own collision object. A
    // trigger riding a body therefore has both an object and a body slot.
    struct ColliderRec {
        uint32_t generation = 0;
        bool alive = false;
        Collider* owner = nullptr;
        Transform* transform = nullptr;
        ColliderDesc desc;
        std::unique_ptr<btCollisionShape> shape;
        uint32_t body = kNone;                      // attached body slot
        std::unique_ptr<btCollisionObject> object;  // for static and trigger colliders
        uint64_t syncedVersion = ~0ull;
        int layer = 0;
        float volume = 0.0f;
        bool shapeDirty = true;
    };
    // One joint. The constraint is null while the joint waits for its bodies, and bodyA and bodyB
    // name slots only while it exists. Since a waiting joint is retried at each step, warned keeps
    // it from logging every time.
    struct JointRec {
        uint32_t generation = 0;
        bool alive = false;
        Joint* owner = nullptr;
        JointDesc desc;
        std::unique_ptr<btTypedConstraint> constraint;
        uint32_t bodyA = kNone, bodyB = kNone;
        bool warned = false;
    };

    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->ShouldPair(*static_cast<btCollisionObject*>(p0->m_clientObject),
                                    *static_cast<btCollisionObject*>(p1->m_clientObject));
        }
    };

    // A level holds a few dozen bodies; Bullet's default pools are sized for thousands (3.6
    // MB up front) and fall back to the heap when they run out.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;
    PairFilter filter;

    std::vector<BodyRec> bodies;
    std::vector<ColliderRec> colliders;
    std::vector<JointRec> joints;
    std::vector<uint32_t> freeBodies, freeColliders, freeJoints;
    std::vector<uint32_t> pushOrder;  // dynamic write-back order: parents before children
    ContactPairs pairs;

    // Flush returns at once while this is false, so a shapeDirty, attachmentsDirty or orderDirty
    // mark is not picked up there until this flag is set as well.
    bool dirty = false;
    bool attachmentsDirty = false;
    bool orderDirty = false;

    Impl() {
        filter.impl = this;
        // Bullet asks the filter when a pair of bounds begins to overlap and then keeps the pair.
        // A later change of layer or body kind therefore needs the object taken out and added
        // again, as LayerChanged and SetBodySettings do.
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = PhysicsWorld::kDefaultSolverIterations;
        // We move static and trigger objects ourselves and update their bounds then.
        world.setForceUpdateAllAabbs(false);
    }

    // Takes everything out of the Bullet world before the members are destroyed, because the
    // world's own destructor still visits the objects left in it. Constraints go first, as they
    // refer to bodies.
    ~Impl() {
        for (auto& j : joints)
            RemoveConstraint(j);
        for (auto& c : colliders)
            RemoveStandalone(c);
        for (auto& b : bodies) {
            if (b.body) world.removeRigidBody(b.body.get());
        }
    }

    BodyRec* Body(BodyId id) { return Lookup(bodies, id); }
    ColliderRec* Col(ColliderId id) { return Lookup(colliders, id); }
    JointRec* Jnt(JointId id) { return Lookup(joints, id); }
    BodyId IdOf(uint32_t slot) const { return {slot, bodies[slot].generation}; }
    ColliderId ColIdOf(uint32_t slot) const { return {slot, colliders[slot].generation}; }

    // --- pairing rules -------------------------------------------------------------------

    struct Side {
        uint32_t body = kNone;
        bool dynamic = false;
        bool trigger = false;
        uint32_t layers = 0;
    };
    // Collects what the pairing rules need, using the user indices set by CreateBody and
    // AddStandalone. A body answers with the combined layers of its solid colliders. A standalone
    // collider has one layer bit, and names the body it rides if there is one.
    Side SideOf(const btCollisionObject& o) const {
        Side s;
        uint32_t slot = static_cast<uint32_t>(o.getUserIndex2());
        if (o.getUserIndex() == kBodyObject) {
            const BodyRec& b = bodies[slot];
            s.body = slot;
            s.dynamic = !b.desc.isKinematic;
            s.layers = b.layers;
        } else {
            const ColliderRec& c = colliders[slot];
            s.body = c.body;
            s.trigger = c.desc.isTrigger;
            // The mask keeps the shift within the 32 bits of the layer set.
            s.layers = 1u << (c.layer & 31);
        }
        return s;
    }
    // True when at least one layer of a may collide with one of b. With a = 0b0101 and b = 0b1000
    // it asks for layers (0, 3) and then (2, 3). A body passes the union of its parts' layers, so
    // one answer covers the whole body.
    static bool LayersMeet(uint32_t a, uint32_t b) {
        for (int la = 0; la < 32; ++la) {
            if (!((a >> la) & 1)) continue;
            for (int lb = 0; lb < 32; ++lb) {
                if (((b >> lb) & 1) && Layers::Collide(la, lb)) return true;
            }
        }
        return false;
    }
    // Solid pairs need a dynamic body; a trigger needs a body on either side; parts of one
    // body never meet; the layer matrix decides the rest.
    bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
        Side sa = SideOf(a), sb = SideOf(b);
        // Two static colliders both have kNone here, so equal slots mean the same body only when
        // the slot is real.
        if (sa.body != kNone && sa.body == sb.body) return false;
        if (sa.trigger || sb.trigger) {
            if (sa.body == kNone && sb.body == kNone) return false;
        } else if (!sa.dynamic && !sb.dynamic) {
            return false;
        }
        return LayersMeet(sa.layers, sb.layers);
    }

    // --- placements ----------------------------------------------------------------------

    btTransform ComTransform(const BodyRec& b) const {
        Quat r = b.transform->rotation();
        Vec3 p = b.transform->position() + r * b.com_ls;
        return btTransform(ToBt(r), ToBt(p));
    }
    // The shape's pose in world space: the collider's transform with its centre offset.
    void ShapePose(const ColliderRec& c, Vec3& p_ws, Quat& r_ws) const {
        p_ws = c.transform->TransformPoint(c.desc.shape.center);
        r_ws = c.transform->rotation();
    }

    // --- shapes --------------------------------------------------------------------------

    void BuildShape(ColliderRec& c) {
        const ShapeDesc& d = c.desc.shape;
        Vec3 s = glm::abs(c.transform->lossyScale());
        // One bad component discards the whole scale, so the authored size is used as it is.
        if (!Finite(s)) s = Vec3(1.0f);
        auto fix = [&](float v, const char* what) {
            if (std::isfinite(v) && v >= kMinExtent) return v;
            Log::Warning("collider on \"" + c.owner->name() + "\": " + what + " " +
                         std::to_string(v) + " is too small or invalid; using " +
                         std::to_string(kMinExtent));
            return kMinExtent;
        };
        switch (d.kind) {
            case ShapeDesc::Kind::Box: {
                // Bullet wants half extents. Size (1, 2, 1) under scale (2, 1, 1) gives (1, 1,
                // 0.5) and a volume of 8 * 0.5 = 4.
                Vec3 half(fix(std::abs(d.size.x) * s.x * 0.5f, "size x"),
                          fix(std::abs(d.size.y) * s.y * 0.5f, "size y"),
                          fix(std::abs(d.size.z) * s.z * 0.5f, "size z"));
                c.shape = std::make_unique<btBoxShape>(ToBt(half));
                c.volume = 8.0f * half.x * half.y * half.z;
                break;
            }
            case ShapeDesc::Kind::Sphere: {
                // A sphere cannot be stretched, so the largest scale axis wins: radius 0.5 under
                // scale (1, 3, 2) becomes 1.5.
                float r = fix(std::abs(d.radius) * std::max({s.x, s.y, s.z}), "radius");
                c.shape = std::make_unique<btSphereShape>(r);
                c.volume = 4.0f / 3.0f * math::kPi * r * r * r;
                break;
            }
            case ShapeDesc::Kind::Capsule: {
                int axis = d.direction;
                if (axis < 0 || axis > 2) {
                    Log::Warning("capsule on \"" + c.owner->name() + "\": direction " +
                                 std::to_string(axis) + " is not 0, 1 or 2; using 1 (y)");
                    axis = 1;
                }
                // The two axes across the capsule. For axis 1 they are (1 + 1) % 3 = 2 and (1 + 2)
                // % 3 = 0, that is z and x.
                float radialScale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                float r = fix(std::abs(d.radius) * radialScale, "radius");
                float h = std::isfinite(d.height) ? std::abs(d.height) * s[axis] : 0.0f;
                // The height includes both round caps, while Bullet takes only the part between
                // them. Height 2 with radius 0.5 leaves a cylinder of 1; height 0.6 leaves 0,
                // which is a sphere.
                float cylinder = std::max(h - 2.0f * r, 0.0f);
                if (axis == 0) {
                    c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                } else if (axis == 2) {
                    c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                } else {
                    c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                }
                // The cylinder plus two half spheres: with radius 0.5 and cylinder 1 this is pi *
                // 0.25 * (1 + 0.667), about 1.31.
                c.volume = math::kPi * r * r * (cylinder + 4.0f / 3.0f * r);
                break;
            }
        }
        c.shapeDirty = false;
    }

    // Colliders join the nearest enabled body above them, or stay static.
    uint32_t FindBody(const ColliderRec& c) {
        for (Transform* t = c.transform; t; t = t->parent()) {
            for (const auto& comp : t->gameObject()->components()) {
                auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                if (rb && Body(rb->handle())) return rb->handle().index;
            }
        }
        return kNone;
    }

    void RemoveStandalone(ColliderRec& c) {
        if (!c.object) return;
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }

    // Puts a static collider or a trigger into the world as its own object. The shape must be
    // built already, and the slot is stored instead of a pointer because the record can move when
    // the pool grows.
    void AddStandalone(uint32_t slot) {
        ColliderRec& c = colliders[slot];
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(c.shape.get());
        int flags = c.desc.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        // Only a solid collider without a body is flagged static. Triggers count as kinematic,
        // whether or not they ride a body.
        flags |= c.body == kNone && !c.desc.isTrigger ? btCollisionObject::CF_STATIC_OBJECT
                                                      : btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setCollisionFlags(flags);
        // Static shapes sleep (we update their bounds when they move); shapes riding a body
        // stay awake so that they meet static ones.
        o->forceActivationState(c.body == kNone ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        o->setUserIndex(kColliderObject);
        o->setUserIndex2(static_cast<int>(slot));
        Vec3 p;
        Quat r;
        ShapePose(c, p, r);
        o->setWorldTransform(btTransform(ToBt(r), ToBt(p)));
        c.syncedVersion = c.transform->version();
        // With a filter callback installed Bullet asks it instead of comparing group and mask, so
        // both are left wide and ShouldPair decides.
        world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        c.object = std::move(o);
    }

    // Recomputes a body's solid list, layers, centre of mass, shape and inertia, then puts the
    // body back into the world. The shapes of its colliders must be built first; one without a
    // shape is left out. Flush calls it after building shapes, and DestroyCollider calls it
    // directly.
    void RebuildBodyShape(uint32_t slot) {
        BodyRec& b = bodies[slot];
        b.shapeDirty = false;
        b.layers = 0;
        std::vector<uint32_t> solids;
        for (uint32_t i = 0; i < colliders.size(); ++i) {
            const ColliderRec& c = colliders[i];
            // The alive test matters when DestroyCollider calls, since the dying record still
            // names this body. Ascending slot order becomes the child order that ColliderAt relies
            // on.
            if (c.alive && c.shape && c.body == slot && !c.desc.isTrigger) solids.push_back(i);
        }
        b.solids = solids;
        // Centre of mass: volume-weighted centre of the solid shapes, in the body's frame.
        Quat bodyRot = b.transform->rotation();
        Vec3 bodyPos = b.transform->position();
        Quat invRot = glm::inverse(bodyRot);
        std::vector<Vec3> p_ls(solids.size());
        std::vector<Quat> r_ls(solids.size());
        float volume = 0.0f;
        Vec3 com(0.0f);
        for (size_t i = 0; i < solids.size(); ++i) {
            const ColliderRec& c = colliders[solids[i]];
            Vec3 p;
            Quat r;
            ShapePose(c, p, r);
            // Removes the body's position and rotation but not its scale, so offsets stay in world
            // lengths and fit the shapes, which already contain the scale.
            p_ls[i] = invRot * (p - bodyPos);
            r_ls[i] = invRot * r;
            com += p_ls[i] * c.volume;
            volume += c.volume;
            b.layers |= 1u << (c.layer & 31);
        }
        Vec3 oldCom = b.com_ls;
        // A volume of 1 at x = 0 and one of 3 at x = 4 give 12 / 4 = 3. Without solids the centre
        // falls back to the object's origin.
        b.com_ls = volume > 0.0f ? com / volume : Vec3(0.0f);

        btCollisionShape* shape = &emptyShape;
        btVector3 inertia(0, 0, 0);
        b.compound.reset();
        // A lone solid has its centre at the centre of mass, so in effect the rotation decides. If
        // it is aligned with the body its shape is used directly, without a compound around it.
        bool single = solids.size() == 1 && glm::length(p_ls[0] - b.com_ls) < 1e-5f &&
                      math::Angle(r_ls[0], Quat(1, 0, 0, 0)) < 1e-3f;
        if (single) {
            shape = colliders[solids[0]].shape.get();
            shape->calculateLocalInertia(1.0f, inertia);
        } else if (!solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(solids.size()));
            for (size_t i = 0; i < solids.size(); ++i) {
                const ColliderRec& c = colliders[solids[i]];
                Vec3 d = p_ls[i] - b.com_ls;
                b.compound->addChildShape(btTransform(ToBt(r_ls[i]), ToBt(d)), c.shape.get());
                // Each part's inertia about the common centre (parallel axis), diagonal only.
                float m = c.volume / volume;
                btVector3 local;
                c.shape->calculateLocalInertia(m, local);
                btMatrix3x3 R(ToBt(r_ls[i]));
                // Turns the part's inertia from its own axes into the body's, as R * diagonal * R
                // transposed.
                btMatrix3x3 I = R.scaled(local) * R.transpose();
                // Moving a part off the centre adds m times the squared distance from each axis.
                // With m = 0.25 and d = (3, 0, 0) that is 0 about x and 0.25 * 9 = 2.25 about y
                // and z.
                float d2 = glm::dot(d, d);
                inertia += btVector3(I[0][0] + m * (d2 - d.x * d.x), I[1][1] + m * (d2 - d.y * d.y),
                                     I[2][2] + m * (d2 - d.z * d.z));
            }
            shape = b.compound.get();
        } else {
            // Bullet reads an inertia of zero as infinite, and a body without solids could then
            // not be turned by torques.
            inertia = btVector3(0.1f, 0.1f, 0.1f);
        }
        b.inertiaPerMass = inertia;
        // The body is out of the world while its shape changes; adding it again gives the
        // broadphase the new bounds and has its pairs filtered with the new layers.
        world.removeRigidBody(b.body.get());
        b.body->setCollisionShape(shape);
        btTransform t = ComTransform(b);
        b.body->setWorldTransform(t);
        // Both transforms are set together so that a shifted centre of mass is not taken for
        // motion when Bullet derives the velocity of a kinematic body.
        b.body->setInterpolationWorldTransform(t);
        ApplySettings(b);
        world.addRigidBody(b.body.get());
        b.syncedVersion = b.transform->version();
        // Joints hold frames relative to the centre of mass; rebuild them if it moved.
        if (glm::length(b.com_ls - oldCom) < 1e-6f) return;
        for (auto& j : joints) {
            if (j.alive && j.constraint && (j.bodyA == slot || j.bodyB == slot)) {
                RemoveConstraint(j);
                // This matters for a call from outside Flush. Inside it, the joints are tried
                // right after the bodies and the flag is set from that result.
                dirty = true;
            }
        }
    }

    // --- body settings -------------------------------------------------------------------

    void ApplySettings(BodyRec& b) {
        const BodyDesc& d = b.desc;
        btRigidBody& rb = *b.body;
        float mass = d.isKinematic ? 0.0f : d.mass;
        rb.setMassProps(mass, b.inertiaPerMass * mass);
        // setMassProps changes only the local inverse inertia; the world tensor has to be derived
        // again from the current rotation.
        rb.updateInertiaTensor();
        // Mass 0 marks a Bullet body static; ours is kinematic instead, and never sleeps, so
        // its contacts with static triggers are found and its velocity follows its moves.
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setCollisionFlags(flags);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        // Scene drag is a rate per second; Bullet wants the fraction lost per second.
        rb.setDamping(1.0f - std::exp(-d.drag), 1.0f - std::exp(-d.angularDrag));
        // Zero gravity alone would not last: adding the body to the world, or changing the world's
        // gravity, writes the world value into each dynamic body that lacks this flag.
        int bodyFlags = rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        if (!d.useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
        rb.setFlags(bodyFlags);
        rb.setGravity(d.useGravity ? world.getGravity() : btVector3(0, 0, 0));
        auto free = [&](RigidbodyConstraints f) { return HasAny(d.constraints, f) ? 0.0f : 1.0f; };
        btVector3 lin(free(RigidbodyConstraints::FreezePositionX),
                      free(RigidbodyConstraints::FreezePositionY),
                      free(RigidbodyConstraints::FreezePositionZ));
        btVector3 ang(free(RigidbodyConstraints::FreezeRotationX),
                      free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ));
        rb.setLinearFactor(lin);
        rb.setAngularFactor(ang);
        // The factors keep new impulses off frozen axes but leave existing velocity alone, so that
        // part is removed here.
        rb.setLinearVelocity(rb.getLinearVelocity() * lin);
        rb.setAngularVelocity(rb.getAngularVelocity() * ang);
    }

    // --- joints --------------------------------------------------------------------------

    void RemoveConstraint(JointRec& j) {
        if (!j.constraint) return;
        world.removeConstraint(j.constraint.get());
        solver.Forget(j.constraint.get());
        j.constraint.reset();
        j.bodyA = j.bodyB = kNone;
    }

    // Logs the first reason for waiting only. A successful build and SetJointDesc clear the mark,
    // so a later wait is reported again.
    void WarnJoint(JointRec& j, const std::string& why) {
        if (j.warned) return;
        j.warned = true;
        Log::Warning("joint on \"" + j.owner->name() + "\" waits: " + why);
    }

    // A frame in world space at the anchor: x the twist axis, y the swing axis.
    static btTransform JointFrame(const Transform& t, const JointDesc& d) {
        const CharacterJointSettings& s = d.character;
        Vec3 origin = t.TransformPoint(s.anchor);
        Vec3 x = t.TransformDirection(Finite(s.axis) ? s.axis : Vec3(1, 0, 0));
        Vec3 y = t.TransformDirection(Finite(s.swingAxis) ? s.swingAxis : Vec3(0, 1, 0));
        // An axis too short to normalise is replaced by the object's own x axis.
        if (glm::length(x) < 1e-6f) x = t.TransformDirection(Vec3(1, 0, 0));
        x = glm::normalize(x);
        // Removes the part of y along x, leaving the axes at right angles: x = (1, 0, 0) and y =
        // (1, 1, 0) give y = (0, 1, 0) and z = (0, 0, 1).
        y -= x * glm::dot(x, y);
        if (glm::length(y) < 1e-6f) {
            // The swing axis was parallel to the twist axis. World up takes its place, or world x
            // when the twist axis is itself nearly vertical, so the remainder cannot vanish.
            y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
            y = glm::normalize(y - x * glm::dot(x, y));
        }
        y = glm::normalize(y);
        Vec3 z = glm::cross(x, y);
        // The constructor takes the matrix row by row, so the three axes end up as its columns.
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        return btTransform(basis, ToBt(origin));
    }

    // The joint's own body is B and the connected one A (the world when there is none), so
    // the limits read B's angles relative to A. A joint on an object without a body holds the
    // connected body to the world at the joint's placement (a weld onto static geometry).
    bool TryBuild(JointRec& j) {
        if (j.constraint) return true;
        j.desc = j.owner->Describe();
        auto* own = j.owner->gameObject()->GetComponent<Rigidbody>();
        BodyRec* b = own ? Body(own->handle()) : nullptr;
        // An object with a Rigidbody that is not live waits. Going on would treat the object as
        // part of the static world.
        if (own && !b) {
            WarnJoint(j, "its Rigidbody is switched off");
            return false;
        }
        Rigidbody* connected = j.desc.connected.get();
        BodyRec* a = nullptr;
        // A set id that no longer resolves means the connected body is gone, and the joint waits.
        // An unset id means that the joint is tied to the world.
        if (j.desc.connected.id().valid()) {
            a = connected ? Body(connected->handle()) : nullptr;
            if (!a) {
                WarnJoint(j, "its connected body is gone or switched off");
                return false;
            }
            if (a == b) {
                WarnJoint(j, "it is connected to its own body");
                return false;
            }
        }
        if (!b && !a) {
            WarnJoint(j, "neither its object nor connectedBody has a Rigidbody");
            return false;
        }
        // A body with a pending shape has no final centre of mass yet, and the frames below are
        // measured from it.
        if ((b && b->shapeDirty) || (a && a->shapeDirty)) return false;
        // Frames come from where the objects are now, also if code just moved them.
        if (b) SyncFromTransform(*b);
        if (a) SyncFromTransform(*a);
        btTransform frame_ws = JointFrame(*j.owner->transform(), j.desc);
        btTransform frameA_ws = frame_ws;
        // By default both frames coincide, so the joint starts out satisfied. An explicit anchor
        // moves only the connected side's origin, given in that body's local space or in world
        // space when there is no body; the solver then pulls the two points together.
        if (!j.desc.character.autoConfigureConnectedAnchor) {
            const Vec3& anchor = j.desc.character.connectedAnchor;
            Vec3 anchor_ws = a ? a->transform->TransformPoint(anchor) : anchor;
            frameA_ws.setOrigin(ToBt(anchor_ws));
        }
        // From here on b is set, while a is null when the other side is the world.
        if (!b) {
            // The connected body is the moving side; the joint's object stands for the world.
            std::swap(a, b);
            std::swap(frame_ws, frameA_ws);
        }
        // A weld holds whatever point we pick; the moving body's centre of mass keeps the
        // lever arm at zero, which a light body with a far anchor needs to stay still.
        if (j.desc.kind == JointDesc::Kind::Fixed) {
            frame_ws = frameA_ws = b->body->getCenterOfMassTransform();
        }
        // Frames are relative to the centre of mass. With it at (5, 1, 0), unrotated, an anchor at
        // (5, 3, 0) becomes (0, 2, 0). The world side keeps its world frame, as Bullet's fixed
        // body sits at the origin.
        btTransform frameB = b->body->getCenterOfMassTransform().inverse() * frame_ws;
        btRigidBody& bodyA = a ? *a->body : btTypedConstraint::getFixedBody();
        btTransform frameA =
            a ? a->body->getCenterOfMassTransform().inverse() * frameA_ws : frameA_ws;
        if (j.desc.kind == JointDesc::Kind::Fixed) {
            j.constraint = std::make_unique<btFixedConstraint>(bodyA, *b->body, frameA, frameB);
        } else {
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(bodyA, *b->body, frameA,
                                                                      frameB, RO_XZY);
            ConfigureCharacterLimits(*c, j);
            j.constraint = std::move(c);
        }
        // The second argument stops the two linked bodies from colliding with each other.
        world.addConstraint(j.constraint.get(), true);
        // The slots are recorded so that DestroyBody and RebuildBodyShape can find the constraints
        // that involve a body.
        j.bodyA = a ? static_cast<uint32_t>(a - bodies.data()) : kNone;
        j.bodyB = static_cast<uint32_t>(b - bodies.data());
        j.warned = false;
        return true;
    }

    // Twist on x in [low, high]; swing 1 on y and swing 2 on z, each symmetric. The middle
    // Euler angle (z in XZY order) cannot pass 90 degrees, so swing 2 is capped below it.
    static void ConfigureCharacterLimits(btGeneric6DofSpring2Constraint& c, const JointRec& j) {
        const CharacterJointSettings& d = j.desc.character;
        auto angle = [&](float deg, float lo, float hi, const char* what) {
            if (!std::isfinite(deg)) {
                Log::Warning("joint on \"" + j.owner->name() + "\": " + what +
                             " is not a number; using 0");
                return 0.0f;
            }
            return std::clamp(deg, lo, hi) * math::kDeg2Rad;
        };
        float low = angle(d.lowTwistLimit.limit, -180.0f, 180.0f, "low twist limit");
        float high = angle(d.highTwistLimit.limit, -180.0f, 180.0f, "high twist limit");
        // Bullet treats a lower limit above the upper one as a free axis, so reversed limits are
        // swapped.
        if (low > high) std::swap(low, high);
        float swing1 = angle(std::abs(d.swing1Limit.limit), 0.0f, 180.0f, "swing 1 limit");
        float swing2 = angle(std::abs(d.swing2Limit.limit), 0.0f, 85.0f, "swing 2 limit");
        // Equal lower and upper limits lock the three linear axes, which holds the anchors
        // together.
        c.setLinearLowerLimit(btVector3(0, 0, 0));
        c.setLinearUpperLimit(btVector3(0, 0, 0));
        // Bullet reads the x angle with the opposite sign to ours (B relative to A).
        c.setAngularLowerLimit(btVector3(-high, -swing1, -swing2));
        c.setAngularUpperLimit(btVector3(-low, swing1, swing2));
        // Both twist limits share one axis with a single bounce value, so the larger of the two
        // applies at both ends.
        float bounce[3] = {std::max(d.lowTwistLimit.bounciness, d.highTwistLimit.bounciness),
                           d.swing1Limit.bounciness, d.swing2Limit.bounciness};
        for (int i = 0; i < 3; ++i) {
            // Axes 0 to 2 are linear and 3 to 5 angular, hence the offset.
            c.setBounce(3 + i, std::clamp(std::isfinite(bounce[i]) ? bounce[i] : 0.0f, 0.0f, 1.0f));
            // A crossed limit has 0.8 of its error corrected per step.
            c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, 3 + i);
        }
    }

    // --- pending changes -----------------------------------------------------------------

    void Flush() {
        if (!dirty) return;
        dirty = false;
        if (attachmentsDirty) {
            attachmentsDirty = false;
            for (uint32_t i = 0; i < colliders.size(); ++i) {
                ColliderRec& c = colliders[i];
                if (!c.alive) continue;
                uint32_t body = FindBody(c);
                if (body == c.body) continue;
                // The id is made from the slot's current generation, so the lookup tests only
                // whether that body is still alive. Both the old and the new body need a rebuild.
                if (c.body != kNone && Lookup(bodies, IdOf(c.body)))
                    bodies[c.body].shapeDirty = true;
                if (body != kNone) bodies[body].shapeDirty = true;
                c.body = body;
                // Makes the next loop create or drop the standalone object to suit the new
                // attachment.
                c.shapeDirty = true;
            }
        }
        for (uint32_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& c = colliders[i];
            if (!c.alive || !c.shapeDirty) continue;
            // Fields set right after AddComponent count: the shape is read when it is built.
            c.desc.shape = c.owner->Describe();
            c.desc.isTrigger = c.owner->isTrigger();
            // The object points at the shape that BuildShape is about to replace, so it goes
            // first.
            RemoveStandalone(c);
            BuildShape(c);
            if (c.body == kNone || c.desc.isTrigger) AddStandalone(i);
            // The body may still point at the shape just replaced, so its rebuild has to follow
            // within this same flush.
            if (c.body != kNone) bodies[c.body].shapeDirty = true;
        }
        for (uint32_t i = 0; i < bodies.size(); ++i) {
            if (bodies[i].alive && bodies[i].shapeDirty) RebuildBodyShape(i);
        }
        // Counts the ancestors of each body's object and sorts by that count, then by slot. Slot 3
        // at depth 0 comes before slot 1 at depth 2, so a parent is handled before its children.
        if (orderDirty) {
            orderDirty = false;
            pushOrder.clear();
            std::vector<std::pair<int, uint32_t>> byDepth;
            for (uint32_t i = 0; i < bodies.size(); ++i) {
                if (!bodies[i].alive) continue;
                int depth = 0;
                for (Transform* t = bodies[i].transform->parent(); t; t = t->parent())
                    ++depth;
                byDepth.push_back({depth, i});
            }
            std::sort(byDepth.begin(), byDepth.end());
            for (auto& [depth, i] : byDepth)
                pushOrder.push_back(i);
        }
        bool waiting = false;
        for (auto& j : joints) {
            // Built joints return true at once, so only waiting ones cost work here.
            if (j.alive && !TryBuild(j)) waiting = true;
        }
        // A joint waiting for a body tries again at the next step.
        dirty = waiting;
    }

    // --- the step ------------------------------------------------------------------------

    // Kinematic bodies follow their transform; a dynamic one whose transform was moved by
    // code is teleported there, keeping its velocity.
    void SyncFromTransform(BodyRec& b) {
        b.transform->localToWorldMatrix();
        if (b.transform->version() == b.syncedVersion) return;
        // The version is noted even if the pose is then refused, so a placement that is not finite
        // is skipped until the transform changes again.
        b.syncedVersion = b.transform->version();
        btTransform t = ComTransform(b);
        if (!Finite(t)) return;
        b.body->setWorldTransform(t);
        // A kinematic body keeps its last placement here, so Bullet derives its velocity.
        if (!b.desc.isKinematic) b.body->setInterpolationWorldTransform(t);
    }

    // Brings code-made moves into Bullet before the simulation. Solid colliders on a body have no
    // object of their own and need only the layer check, since they move with the body. Layers are
    // compared at each step because nothing here reports their change.
    void PullPlacements() {
        for (uint32_t i : pushOrder)
            SyncFromTransform(bodies[i]);
        for (ColliderRec& c : colliders) {
            if (!c.alive) continue;
            int layer = c.transform->gameObject()->layer();
            if (layer != c.layer) LayerChanged(c, layer);
            if (!c.object) continue;
            c.transform->localToWorldMatrix();
            if (c.transform->version() == c.syncedVersion) continue;
            c.syncedVersion = c.transform->version();
            Vec3 p;
            Quat r;
            ShapePose(c, p, r);
            if (!Finite(p)) continue;
            c.object->setWorldTransform(btTransform(ToBt(r), ToBt(p)));
            world.updateSingleAabb(c.object.get());
        }
    }

    // Re-adding the Bullet object makes the broadphase filter its pairs afresh.
    void LayerChanged(ColliderRec& c, int layer) {
        // The new layer is stored before the object is added again, because the filter reads it
        // from the record.
        c.layer = layer;
        if (c.object) {
            btCollisionObject* o = c.object.get();
            world.removeCollisionObject(o);
            world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
        } else if (c.body != kNone) {
            BodyRec& b = bodies[c.body];
            // The old bit cannot simply be cleared, as another collider of the body may share that
            // layer; the mask is built again from all solids.
            b.layers = 0;
            for (uint32_t s : b.solids)
                b.layers |= 1u << (colliders[s].layer & 31);
            world.removeRigidBody(b.body.get());
            world.addRigidBody(b.body.get());
        }
    }

    // Writes simulated poses to the transforms, parents first, because moving a parent also moves
    // the children whose poses are written after it. Kinematic bodies are left out, since their
    // transform drives the body.
    void PushPoses() {
        for (uint32_t i : pushOrder) {
            BodyRec& b = bodies[i];
            if (b.desc.isKinematic) continue;
            btRigidBody& rb = *b.body;
            const btTransform& t = rb.getWorldTransform();
            if (!Finite(t) || !Finite(FromBt(rb.getLinearVelocity())) ||
                !Finite(FromBt(rb.getAngularVelocity()))) {
                Log::Error("body \"" + b.owner->name() +
                           "\" left the valid range (not a number); put back at its transform "
                           "at rest");
                // The transform has not been written for this body yet, so it still holds a pose
                // to go back to.
                btTransform back = ComTransform(b);
                rb.setWorldTransform(back);
                rb.setInterpolationWorldTransform(back);
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            Quat r = FromBt(t.getRotation());
            // The reverse of ComTransform: from the centre of mass back to the object's origin.
            Vec3 p = FromBt(t.getOrigin()) - r * b.com_ls;
            b.transform->SetPositionAndRotation(p, r);
        }
        // Versions are read once every write is done: a child's write follows its parent's.
        for (uint32_t i : pushOrder) {
            BodyRec& b = bodies[i];
            b.transform->localToWorldMatrix();
            // Marks the pose as known, so the next SyncFromTransform does not take the
            // simulation's own write for a teleport.
            b.syncedVersion = b.transform->version();
        }
    }

    // Finds the collider behind a Bullet object. For a compound the child index picks the entry in
    // solids, which has the same order. A plain shape reports no usable index and falls back to
    // entry 0. A body without solids gives an unset handle.
    ColliderId ColliderAt(const btCollisionObject* o, int childIndex) const {
        uint32_t slot = static_cast<uint32_t>(o->getUserIndex2());
        if (o->getUserIndex() == kColliderObject) return ColIdOf(slot);
        const BodyRec& b = bodies[slot];
        if (b.solids.empty()) return {};
        size_t k = childIndex >= 0 && static_cast<size_t>(childIndex) < b.solids.size()
                       ? static_cast<size_t>(childIndex)
                       : 0;
        return ColIdOf(b.solids[k]);
    }

    // Passes each contact point to the pair tracker as a pair of colliders, since one Bullet body
    // can stand for several. BeginStep opens the round that EndStep closes in DeliverEnters.
    void GatherContacts() {
        pairs.BeginStep();
        int n = dispatcher.getNumManifolds();
        for (int m = 0; m < n; ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            int points = manifold->getNumContacts();
            // A manifold can exist while only the bounds overlap; without points there is no
            // contact.
            if (points == 0) continue;
            const btCollisionObject* o0 = manifold->getBody0();
            const btCollisionObject* o1 = manifold->getBody1();
            // One side without contact response is enough to make the pair a trigger pair.
            bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                           btCollisionObject::CF_NO_CONTACT_RESPONSE;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& pt = manifold->getContactPoint(k);
                ColliderId a = ColliderAt(o0, pt.m_index0);
                ColliderId b = ColliderAt(o1, pt.m_index1);
                if (!a.valid() || !b.valid()) continue;
                Vec3 mid =
                    (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                // The normal points from the second object towards the first, which DeliverEnters
                // relies on when it negates it for b.
                pairs.Add(a, b, trigger, pt.getDistance(), mid, FromBt(pt.m_normalWorldOnB));
            }
        }
    }

    // Velocity of the body at point p from before the solver ran: linear plus angular cross
    // offset. Linear (1, 0, 0), angular (0, 0, 2) and offset (0, 1, 0) give (1, 0, 0) + (-2, 0, 0)
    // = (-1, 0, 0). A collider without a body counts as still.
    Vec3 PointVelocityBefore(uint32_t body, const Vec3& p) const {
        if (body == kNone) return Vec3(0.0f);
        const BodyRec& b = bodies[body];
        Vec3 com = FromBt(b.body->getCenterOfMassPosition());
        return b.linearBefore + glm::cross(b.angularBefore, p - com);
    }

    // Components that hear the events of collider c: those on its object, on its body's
    // object, and those above that ask for their children's events.
    static std::vector<Ref<Component>> Recipients(Collider& c) {
        // References are returned instead of pointers because a handler may destroy a component
        // that is still waiting its turn. The seen list keeps a component from hearing an event
        // twice when the collider and the body share an object.
        std::vector<Ref<Component>> out;
        std::vector<Component*> seen;
        auto add = [&](Component* comp) {
            if (std::find(seen.begin(), seen.end(), comp) != seen.end()) return;
            seen.push_back(comp);
            out.emplace_back(comp);
        };
        for (const auto& comp : c.gameObject()->components())
            add(comp.get());
        if (Rigidbody* rb = c.attachedRigidbody()) {
            for (const auto& comp : rb->gameObject()->components())
                add(comp.get());
        }
        for (Transform* t = c.transform()->parent(); t; t = t->parent()) {
            for (const auto& comp : t->gameObject()->components()) {
                if (dynamic_cast<ChildPhysicsEvents*>(comp.get())) add(comp.get());
            }
        }
        return out;
    }

    struct Enter {
        Ref<Collider> a, b;
        ContactPairs::Contact contact;
        Vec3 velocityA{0.0f}, velocityB{0.0f};
    };

    // Works in two passes. The first copies all that the events need, because handlers in the
    // second may create or destroy colliders, which can move records or give their slots to
    // others.
    void DeliverEnters() {
        std::vector<Enter> enters;
        for (const auto& c : pairs.EndStep()) {
            Enter e;
            e.a = colliders[c.a.index].owner;
            e.b = colliders[c.b.index].owner;
            e.contact = c;
            e.velocityA = PointVelocityBefore(colliders[c.a.index].body, c.point);
            e.velocityB = PointVelocityBefore(colliders[c.b.index].body, c.point);
            enters.push_back(e);
        }
        for (const Enter& e : enters) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b) continue;
            if (e.contact.trigger) {
                Send(*a, [&](Component& r) { r.OnTriggerEnter(e.b.get()); });
                // The handlers of a may have destroyed either collider, so both references are
                // tested again before b is told.
                if (e.a && e.b) Send(*b, [&](Component& r) { r.OnTriggerEnter(e.a.get()); });
            } else {
                // Each side gets the other's view: if a moves at 3 and b at -1 along x, a is told
                // 4 and b is told -4. The normal points towards the receiver in both cases.
                Collision toA =
                    Describe(*b, *a, e.contact.point, e.contact.normal, e.velocityA - e.velocityB);
                Send(*a, [&](Component& r) { r.OnCollisionEnter(toA); });
                if (!e.a || !e.b) continue;
                Collision toB =
                    Describe(*a, *b, e.contact.point, -e.contact.normal, e.velocityB - e.velocityA);
                Send(*b, [&](Component& r) { r.OnCollisionEnter(toB); });
            }
        }
    }

    static Collision Describe(Collider& other, Collider& self, const Vec3& point,
                              const Vec3& normal, const Vec3& relative) {
        Collision c;
        c.collider = &other;
        c.gameObject = other.gameObject();
        c.rigidbody = other.attachedRigidbody();
        c.thisCollider = &self;
        c.point = point;
        c.normal = normal;
        c.relativeVelocity = relative;
        return c;
    }

    // Resolves each recipient just before its call, so one that an earlier handler destroyed or
    // switched off is skipped.
    template <class Fn>
    static void Send(Collider& c, Fn&& fn) {
        for (const Ref<Component>& ref : Recipients(c)) {
            Component* r = ref.get();
            if (r && r->gameObject()->activeInHierarchy()) fn(*r);
        }
    }

    // Runs one step. Velocities are saved after the transforms are pulled in and before the solver
    // changes them. Events go out last, when the transforms hold the new poses and no loop over
    // Bullet data is running that a handler could disturb.
    void Step(float dt, FrameProfile* profile) {
        FrameProfile::PartClock clock(profile);
        Flush();
        PullPlacements();
        // Contacts report the velocities the bodies came in with, not what the solver left.
        for (uint32_t i : pushOrder) {
            BodyRec& b = bodies[i];
            b.linearBefore = FromBt(b.body->getLinearVelocity());
            b.angularBefore = FromBt(b.body->getAngularVelocity());
        }
        clock.Mark("pose sync");
        // Zero substeps makes Bullet advance once by exactly dt, without splitting the time or
        // keeping a remainder for later.
        world.stepSimulation(dt, 0);
        clock.Mark("simulation");
        PushPoses();
        clock.Mark("pose sync");
        GatherContacts();
        clock.Mark("contact gathering");
        DeliverEnters();
        clock.Mark("event delivery");
    }
};

// --- the service ---------------------------------------------------------------------------

PhysicsWorld* PhysicsWorld::current_ = nullptr;

// The newest world becomes the current one and remembers the engine it was made under, which Find
// compares later.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current_ = this;
    engine_ = Engine::instance;
}

PhysicsWorld::~PhysicsWorld() {
    // A newer world may have taken over already, and its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

// Uses the cached world if it belongs to the running engine; otherwise it asks that engine and
// caches the answer. It returns a reference, so without a world it logs the reason and aborts.
PhysicsWorld& PhysicsWorld::Get() {
    if (PhysicsWorld* w = Find()) return *w;
    Engine* engine = Engine::instance;
    if (!engine) {
        Log::Error("physics used without an engine; make an Engine first");
        std::abort();
    }
    auto* w = engine->GetService<PhysicsWorld>();
    if (!w) {
        Log::Error(
            "physics used by an engine without a world; register the engine layer's "
            "types (RegisterPlatformTypes) before making the engine");
        std::abort();
    }
    current_ = w;
    return *w;
}

// Checks the cache only and never asks the engine, so null can also mean that Get has not yet been
// called since the engine changed.
PhysicsWorld* PhysicsWorld::Find() {
    return current_ && current_->engine_ == Engine::instance ? current_ : nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    // Written as a negated comparison so that a NaN is refused together with zero and negative
    // steps.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    impl_->Step(dt, engine_ ? &engine_->profile() : nullptr);
}

void PhysicsWorld::Flush() {
    impl_->Flush();
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

int PhysicsWorld::solverIterations() const {
    return impl_->world.getSolverInfo().m_numIterations;
}

// A value out of range is refused, not clamped, and the current count stays.
void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1 || iterations > 1000) {
        Log::Warning("solver iterations must be 1..1000; kept " +
                     std::to_string(solverIterations()));
        return;
    }
    impl_->world.getSolverInfo().m_numIterations = iterations;
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!Finite(g)) {
        Log::Warning("gravity must be finite; kept as it was");
        return;
    }
    // Bullet also hands the new value to the bodies in the world, except those that opted out
    // through ApplySettings.
    impl_->world.setGravity(ToBt(g));
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const auto& b : impl_->bodies)
        n += b.alive;
    return n;
}

// Counts built constraints only, so a joint still waiting for a body is left out.
int PhysicsWorld::jointCount() const {
    int n = 0;
    for (const auto& j : impl_->joints)
        n += j.alive && j.constraint != nullptr;
    return n;
}

// --- bodies ----------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(Rigidbody& owner, const BodyDesc& desc) {
    // The body enters Bullet at once with an empty shape, so velocities and forces can be set
    // before the first flush. Its real shape, inertia and centre of mass follow in
    // RebuildBodyShape, as a new record starts out dirty.
    Impl& w = *impl_;
    BodyId id = Allocate<BodyId>(w.bodies, w.freeBodies);
    auto& b = w.bodies[id.index];
    b.owner = &owner;
    b.transform = owner.transform();
    b.desc = desc;
    // No motion state is given, because poses are copied explicitly by SyncFromTransform and
    // PushPoses.
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, &w.emptyShape);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserIndex2(static_cast<int>(id.index));
    b.body->setWorldTransform(w.ComTransform(b));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    w.ApplySettings(b);
    w.world.addRigidBody(b.body.get());
    // A new body can take over colliders on its own object and below it, so all attachments are
    // worked out again.
    w.dirty = w.attachmentsDirty = w.orderDirty = true;
    return id;
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    auto* b = w.Body(id);
    if (!b) return;
    // Constraints go before the body they refer to. Their joints stay alive and wait, so they can
    // be built again if a body returns.
    for (auto& j : w.joints) {
        if (j.alive && (j.bodyA == id.index || j.bodyB == id.index)) w.RemoveConstraint(j);
    }
    w.world.removeRigidBody(b->body.get());
    for (auto& c : w.colliders) {
        if (c.alive && c.body == id.index) {
            // Cleared right away because the slot may be given to another body before the next
            // flush, which then looks for a body further up or makes the collider static.
            c.body = kNone;
            c.shapeDirty = true;
        }
    }
    b->alive = false;
    b->body.reset();
    b->compound.reset();
    w.freeBodies.push_back(id.index);
    w.dirty = w.attachmentsDirty = w.orderDirty = true;
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return Lookup(impl_->bodies, id) != nullptr;
}

void PhysicsWorld::SetBodySettings(BodyId id, const BodyDesc& desc) {
    Impl& w = *impl_;
    auto* b = w.Body(id);
    if (!b) return;
    // Compared before the stored settings are overwritten.
    bool kinematicChanged = b->desc.isKinematic != desc.isKinematic;
    b->desc = desc;
    if (!kinematicChanged) {
        w.ApplySettings(*b);
        return;
    }
    // Re-adding lets the broadphase pair the body by its new kind.
    w.world.removeRigidBody(b->body.get());
    btTransform t = w.ComTransform(*b);
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    // A body that changes kind starts at rest, so no speed derived from its kinematic moves
    // carries over into free motion.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    w.ApplySettings(*b);
    w.world.addRigidBody(b->body.get());
    b->syncedVersion = b->transform->version();
}

Vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
    auto* b = Lookup(impl_->bodies, id);
    return b ? FromBt(b->body->getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, const Vec3& v) {
    auto* b = impl_->Body(id);
    // The velocity of a kinematic body comes from its transform's movement, so setting one is
    // ignored.
    if (!b || b->desc.isKinematic) return;
    if (!Finite(v)) {
        Log::Warning("velocity of \"" + b->owner->name() + "\" must be finite; ignored");
        return;
    }
    // The factor is 0 on frozen axes, which keeps a new velocity from moving the body along them.
    b->body->setLinearVelocity(ToBt(v) * b->body->getLinearFactor());
}

Vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    auto* b = Lookup(impl_->bodies, id);
    return b ? FromBt(b->body->getAngularVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const Vec3& w) {
    auto* b = impl_->Body(id);
    if (!b || b->desc.isKinematic) return;
    if (!Finite(w)) {
        Log::Warning("angular velocity of \"" + b->owner->name() + "\" must be finite; ignored");
        return;
    }
    b->body->setAngularVelocity(ToBt(w) * b->body->getAngularFactor());
}

// Computed from the transform and not from Bullet, so it follows an object that code has just
// moved. The offset is the one found at the last shape rebuild.
Vec3 PhysicsWorld::CenterOfMass(BodyId id) const {
    auto* b = Lookup(impl_->bodies, id);
    if (!b) return Vec3(0.0f);
    return b->transform->position() + b->transform->rotation() * b->com_ls;
}

void PhysicsWorld::AddForce(BodyId id, const Vec3& force, ForceMode mode) {
    auto* b = impl_->Body(id);
    if (!b || b->desc.isKinematic) return;
    if (!Finite(force)) {
        Log::Warning("force on \"" + b->owner->name() + "\" must be finite; ignored");
        return;
    }
    btRigidBody& rb = *b->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it. In the same way a
            // VelocityChange of 3 on a mass of 2 becomes an impulse of 6 and adds exactly 3.
            rb.applyCentralForce(f * b->desc.mass);
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(f * b->desc.mass);
            break;
    }
}

void PhysicsWorld::AddTorque(BodyId id, const Vec3& torque, ForceMode mode) {
    auto* b = impl_->Body(id);
    if (!b || b->desc.isKinematic) return;
    if (!Finite(torque)) {
        Log::Warning("torque on \"" + b->owner->name() + "\" must be finite; ignored");
        return;
    }
    btRigidBody& rb = *b->body;
    btVector3 t = ToBt(torque);
    // Acceleration and velocity change scale by the inertia, as mass does for forces.
    btVector3 inertia = b->inertiaPerMass * b->desc.mass;
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            rb.applyTorque(t * inertia);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            rb.applyTorqueImpulse(t * inertia);
            break;
    }
}

// --- colliders -------------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(Collider& owner, const ColliderDesc& desc) {
    // Only the record is made here. The next flush finds the body and reads the shape from the
    // owner, so fields set in between still count.
    Impl& w = *impl_;
    ColliderId id = Allocate<ColliderId>(w.colliders, w.freeColliders);
    auto& c = w.colliders[id.index];
    c.owner = &owner;
    c.transform = owner.transform();
    c.desc = desc;
    c.layer = owner.gameObject()->layer();
    w.dirty = w.attachmentsDirty = true;
    return id;
}

void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    auto* c = w.Col(id);
    if (!c) return;
    w.RemoveStandalone(*c);
    if (c->body != kNone) w.bodies[c->body].shapeDirty = true;
    // Drops the pair tracker's entries while the handle still names this collider, before its slot
    // can be reused.
    w.pairs.Forget(id);
    // Must be cleared before the rebuild below, which leaves out dead records and so drops this
    // shape from the body.
    c->alive = false;
    c->owner = nullptr;
    w.freeColliders.push_back(id.index);
    w.dirty = true;
    // The body's compound still points at the shape until it is rebuilt: rebuild now.
    if (c->body != kNone) w.RebuildBodyShape(c->body);
    // Freed last, once neither its own object nor the body's shape points at it.
    c->shape.reset();
}

void PhysicsWorld::SetColliderDesc(ColliderId id, const ColliderDesc& desc) {
    Impl& w = *impl_;
    auto* c = w.Col(id);
    if (!c) return;
    c->desc = desc;
    // The mark is what makes the change count, since Flush reads the shape and trigger setting
    // again from the owner.
    c->shapeDirty = true;
    w.dirty = true;
}

Rigidbody* PhysicsWorld::AttachedBody(ColliderId id) {
    Impl& w = *impl_;
    // Settles pending attachments first, so a collider or body made just before the call is taken
    // into account. Shapes and joints may be built as a side effect.
    w.Flush();
    auto* c = w.Col(id);
    if (!c || c->body == kNone) return nullptr;
    return w.bodies[c->body].owner;
}

// --- joints ----------------------------------------------------------------------------

JointId PhysicsWorld::CreateJoint(Joint& owner, const JointDesc& desc) {
    // The constraint comes later, when Flush finds both bodies ready, so a joint may be created
    // before its bodies.
    Impl& w = *impl_;
    JointId id = Allocate<JointId>(w.joints, w.freeJoints);
    auto& j = w.joints[id.index];
    j.owner = &owner;
    j.desc = desc;
    w.dirty = true;
    return id;
}

void PhysicsWorld::DestroyJoint(JointId id) {
    Impl& w = *impl_;
    auto* j = w.Jnt(id);
    if (!j) return;
    // Nothing is left to build afterwards, so dirty need not be set.
    w.RemoveConstraint(*j);
    j->alive = false;
    j->owner = nullptr;
    w.freeJoints.push_back(id.index);
}

void PhysicsWorld::SetJointDesc(JointId id, const JointDesc& desc) {
    Impl& w = *impl_;
    auto* j = w.Jnt(id);
    if (!j) return;
    // The constraint is dropped and not adjusted; the next flush builds a new one, without the
    // impulses stored for the old.
    w.RemoveConstraint(*j);
    j->desc = desc;
    j->warned = false;
    w.dirty = true;
}

bool PhysicsWorld::IsBuilt(JointId id) const {
    auto* j = Lookup(impl_->joints, id);
    return j && j->constraint;
}

// --- queries ---------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           LayerMask mask, RaycastHit& hit) {
    Impl& w = *impl_;
    float len = glm::length(direction);
    // Refuses a direction too short to normalise. The negated comparison also catches a distance
    // that is NaN.
    if (!Finite(origin) || !std::isfinite(len) || len < 1e-9f || !(maxDistance > 0.0f)) {
        return false;
    }
    // An infinite distance is allowed, but Bullet needs a finite end point, so the ray is capped.
    maxDistance = std::min(maxDistance, 1e6f);
    w.Flush();
    Vec3 dir = direction / len;

    // Skips triggers and colliders outside the mask, part by part for compound bodies.
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Impl* impl;
        LayerMask mask;
        ColliderId found;
        Callback(Impl* i, LayerMask m, const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to), impl(i), mask(m) {}
        // A first, coarse test: a body passes if at least one of its parts is on a layer in the
        // mask. The exact part is checked in addSingleResult.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            Impl::Side s = impl->SideOf(*o);
            return !s.trigger && (s.layers & static_cast<uint32_t>(mask.value)) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderId id = impl->ColliderAt(r.m_collisionObject, child);
            // Returning 1 leaves the closest fraction untouched, so the search goes on past a part
            // that is not wanted.
            if (!id.valid() || !mask.Contains(impl->colliders[id.index].layer)) return 1.0f;
            // Bullet reports only hits no farther than the closest so far, so the last accepted
            // collider belongs to the point and normal the base class keeps.
            found = id;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    Callback cb(&w, mask, from, to);
    w.world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.found.valid()) return false;
    const auto& c = w.colliders[cb.found.index];
    hit.point = FromBt(cb.m_hitPointWorld);
    btVector3 n = cb.m_hitNormalWorld;
    // A hit without a usable normal gets one that faces back along the ray.
    hit.normal = n.length2() > 0 ? FromBt(n.normalized()) : -dir;
    // The ray has a length of maxDistance, so a fraction of 0.25 on a ray of 40 is a distance of
    // 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = c.owner;
    hit.rigidbody = c.body == kNone ? nullptr : w.bodies[c.body].owner;
    return true;
}

}  // namespace pg
