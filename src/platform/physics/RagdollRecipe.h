#pragma once
// A humanoid ragdoll of 11 bodies and 10 character joints, as plain settings (where each part
// is, its shape, mass and joint) and a builder that makes the live character from them: a known
// load for the physics layer. The physics tests and bench/bench_physics.cpp share it; the bench
// also builds the same settings in bare Bullet.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace pg::recipe {

struct RagdollPart {
    std::string name;
    int parent = -1;           // index of the parent part, -1: the character root
    Vec3 localPosition{0.0f};  // the joint point, relative to the parent part
    Vec3 localEuler{0.0f};     // pose, degrees
    ShapeDesc shape;           // on the part's own object
    bool hasFoot = false;      // a box child under the part (joins its compound)
    ShapeDesc foot;
    Vec3 footPosition{0.0f};
    float mass = 1.0f;
    // The joint to the parent part (none for the hips).
    Vec3 axis{1, 0, 0};
    Vec3 swingAxis{0, 0, 1};
    float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
};

struct RagdollSettings {
    std::vector<RagdollPart> parts;  // parents before children; parts[0] is the hips
};

inline ShapeDesc Capsule(float radius, float height, Vec3 center) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    d.direction = 1;
    return d;
}
inline ShapeDesc Box(Vec3 size, Vec3 center = Vec3(0.0f)) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size;
    d.center = center;
    return d;
}
inline ShapeDesc Sphere(float radius, Vec3 center) {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

// Standing on the left foot, the right leg lifted forward, arms out to the sides: a pose that
// holds only while the hips may not turn. Feet rest on y = 0 when the root is at the origin.
inline RagdollSettings BalancedRagdoll() {
    RagdollSettings s;
    auto add = [&](RagdollPart p) { s.parts.push_back(std::move(p)); };
    RagdollPart hips;
    hips.name = "Hips";
    hips.localPosition = {0, 1.0f, 0};
    hips.shape = Box({0.3f, 0.2f, 0.2f});
    hips.mass = 10;
    add(hips);

    RagdollPart spine;
    spine.name = "Spine";
    spine.parent = 0;
    spine.localPosition = {0, 0.1f, 0};
    spine.shape = Capsule(0.13f, 0.5f, {0, 0.25f, 0});
    spine.mass = 10;
    spine.lowTwist = -10, spine.highTwist = 10, spine.swing1 = 5, spine.swing2 = 5;
    add(spine);

    RagdollPart head;
    head.name = "Head";
    head.parent = 1;
    head.localPosition = {0, 0.52f, 0};
    head.shape = Sphere(0.11f, {0, 0.12f, 0});
    head.mass = 4;
    head.lowTwist = -10, head.highTwist = 10, head.swing1 = 5, head.swing2 = 5;
    add(head);

    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.0f : 1.0f;
        const char* n = side == 0 ? "Left" : "Right";
        int upperIndex = static_cast<int>(s.parts.size());
        RagdollPart arm;
        arm.name = std::string(n) + "Arm";
        arm.parent = 1;
        arm.localPosition = {sx * 0.22f, 0.4f, 0};
        arm.localEuler = {0, 0, -sx * 80.0f};  // out to the side, slightly down
        arm.shape = Capsule(0.05f, 0.3f, {0, -0.15f, 0});
        arm.mass = 2;
        arm.lowTwist = -20, arm.highTwist = 20, arm.swing1 = 10, arm.swing2 = 10;
        add(arm);
        RagdollPart fore;
        fore.name = std::string(n) + "ForeArm";
        fore.parent = upperIndex;
        fore.localPosition = {0, -0.3f, 0};
        fore.shape = Capsule(0.045f, 0.3f, {0, -0.15f, 0});
        fore.mass = 1.5f;
        fore.lowTwist = -10, fore.highTwist = 0, fore.swing1 = 0, fore.swing2 = 0;
        add(fore);
    }
    for (int side = 0; side < 2; ++side) {
        float sx = side == 0 ? -1.0f : 1.0f;
        const char* n = side == 0 ? "Left" : "Right";
        int thighIndex = static_cast<int>(s.parts.size());
        RagdollPart thigh;
        thigh.name = std::string(n) + "Quad";
        thigh.parent = 0;
        thigh.localPosition = {sx * 0.1f, -0.05f, 0};
        if (side == 1) thigh.localEuler = {-60, 0, 0};  // the right leg lifted forward
        thigh.shape = Capsule(0.07f, 0.45f, {0, -0.225f, 0});
        thigh.mass = 7;
        thigh.lowTwist = -5, thigh.highTwist = 5, thigh.swing1 = 3, thigh.swing2 = 3;
        add(thigh);
        RagdollPart shin;
        shin.name = std::string(n) + "Shin";
        shin.parent = thighIndex;
        shin.localPosition = {0, -0.45f, 0};
        if (side == 1) shin.localEuler = {60, 0, 0};  // its shin hangs down again
        shin.shape = Capsule(0.06f, 0.45f, {0, -0.225f, 0});
        shin.hasFoot = true;
        shin.foot = Box({0.1f, 0.05f, 0.22f});
        shin.footPosition = {0, -0.475f, 0.04f};
        shin.mass = 4;
        shin.lowTwist = -5, shin.highTwist = 0, shin.swing1 = 0, shin.swing2 = 0;
        add(shin);
    }
    return s;
}

inline Collider* AddShape(GameObject* go, const ShapeDesc& d) {
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            auto* c = go->AddComponent<BoxCollider>();
            c->center = d.center;
            c->size = d.size;
            return c;
        }
        case ShapeDesc::Kind::Sphere: {
            auto* c = go->AddComponent<SphereCollider>();
            c->center = d.center;
            c->radius = d.radius;
            return c;
        }
        case ShapeDesc::Kind::Capsule: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->center = d.center;
            c->radius = d.radius;
            c->height = d.height;
            c->direction = d.direction;
            return c;
        }
    }
    return nullptr;
}

struct Ragdoll {
    GameObject* root = nullptr;
    std::vector<Rigidbody*> bodies;  // in the order of the settings' parts
    Rigidbody* hips() const { return bodies[0]; }
};

// Makes the character under a new root at `position`. Bodies, shapes and joints are added in
// the order of the settings, so two builds give the same world.
inline Ragdoll BuildRagdoll(const RagdollSettings& s, const Vec3& position,
                            const std::string& rootName = "Character") {
    Ragdoll r;
    r.root = GameObject::Create(rootName);
    r.root->transform()->SetPosition(position);
    std::vector<GameObject*> objects;
    for (const RagdollPart& p : s.parts) {
        GameObject* go = GameObject::Create(p.name);
        Transform* parent = p.parent < 0 ? r.root->transform() : objects[p.parent]->transform();
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(p.localPosition);
        go->transform()->SetLocalEulerAngles(p.localEuler);
        go->SetTag("Player");
        objects.push_back(go);
    }
    for (size_t i = 0; i < s.parts.size(); ++i) {
        const RagdollPart& p = s.parts[i];
        GameObject* go = objects[i];
        AddShape(go, p.shape);
        if (p.hasFoot) {
            GameObject* foot = GameObject::Create(p.name + "Foot");
            foot->transform()->SetParent(go->transform(), false);
            foot->transform()->SetLocalPosition(p.footPosition);
            foot->SetTag("Player");
            AddShape(foot, p.foot);
        }
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(p.mass);
        r.bodies.push_back(rb);
    }
    for (size_t i = 1; i < s.parts.size(); ++i) {
        const RagdollPart& p = s.parts[i];
        auto* j = objects[i]->AddComponent<CharacterJoint>();
        j->connectedBody = r.bodies[p.parent];
        j->settings.axis = p.axis;
        j->settings.swingAxis = p.swingAxis;
        j->settings.lowTwistLimit.limit = p.lowTwist;
        j->settings.highTwistLimit.limit = p.highTwist;
        j->settings.swing1Limit.limit = p.swing1;
        j->settings.swing2Limit.limit = p.swing2;
    }
    return r;
}

// A static floor whose top is at y = 0.
inline GameObject* BuildFloor(const std::string& name = "Floor") {
    GameObject* floor = GameObject::Create(name);
    floor->SetTag("Ground");
    floor->transform()->SetPosition({0, -0.5f, 0});
    auto* box = floor->AddComponent<BoxCollider>();
    box->size = {40, 1, 40};
    return floor;
}

}  // namespace pg::recipe
