/*
 * Checks what the physics world reports to game code: enter callbacks, the layer matrix and
 * raycasts. Recorder components turn callbacks into strings, so a test compares whole lists and
 * catches missing, extra or misordered events at once. Boxes without a Rigidbody serve as fixed
 * scenery, and balls or kinematic bodies are moved into them frame by frame. Raycast tests then
 * ask the same world directly about distance, layer and the object hit.
 */
#include <gtest/gtest.h>

#include "platform/physics/ChildPhysicsEvents.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RagdollRecipe.h"
#include "support/EngineTest.h"

using namespace pg;

namespace {

// Records every enter it hears as "kind:otherName:otherTag".
class Recorder : public Component {
    PG_COMPONENT(Recorder)
public:
    std::vector<std::string> heard;
    void OnTriggerEnter(Collider* other) override {
        heard.push_back("trigger:" + other->name() + ":" + other->tag());
    }
    void OnCollisionEnter(const Collision& c) override {
        heard.push_back("collision:" + c.gameObject->name() + ":" + c.tag());
        // Kept whole so a test can look at contact point, velocity and body after the run; a later
        // collision overwrites it.
        last = c;
    }
    Collision last;
};

// The same, on a root that hears the bodies below it.
class RootRecorder : public Recorder, public ChildPhysicsEvents {
    PG_COMPONENT(RootRecorder)
};

class Events : public test::EngineTest {
protected:
    void Steps(int n) { RunFrames(n, 0.02f); }
    // Without a Rigidbody the box never moves. With trigger set it reports entries and lets bodies
    // pass; otherwise it stops them.
    GameObject* StaticBox(const std::string& name, const std::string& tag, const Vec3& at,
                          const Vec3& size, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->SetIsTrigger(trigger);
        return go;
    }
};

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST_F(Events, EntersFireOncePerEntryOnBothSidesAndOnTheRoot) {
    GameObject* finish = StaticBox("FinishLine", "Finish", {0, 3, 0}, {2, 0.5f, 2}, true);
    GameObject* obstacle = StaticBox("Spikes", "Obstacle", {0, 0, 0}, {2, 1, 2}, false);
    auto* finishHears = finish->AddComponent<Recorder>();
    auto* obstacleHears = obstacle->AddComponent<Recorder>();

    GameObject* root = GameObject::Create("Character");
    // Both recorders sit on the same root, which has no collider or body, so anything heard here
    // must have come up from Hand.
    auto* rootHears = root->AddComponent<RootRecorder>();
    auto* plainRoot = root->AddComponent<Recorder>();
    GameObject* ball = GameObject::Create("Hand");
    ball->SetTag("Player");
    ball->transform()->SetParent(root->transform(), false);
    ball->transform()->SetPosition({0, 5, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    auto* ballHears = ball->AddComponent<Recorder>();

    // The trigger spans y 2.75 to 3.25 and the obstacle's top is at 0.5, so the trigger entry has
    // to come first. Resting for the remaining steps must not add further enters.
    Steps(200);  // falls through the finish trigger onto the obstacle and comes to rest
    EXPECT_EQ(ballHears->heard,
              (std::vector<std::string>{"trigger:FinishLine:Finish", "collision:Spikes:Obstacle"}));
    EXPECT_EQ(rootHears->heard, ballHears->heard) << "the root hears the bodies below it";
    EXPECT_TRUE(plainRoot->heard.empty()) << "only roots that ask hear their children";
    EXPECT_EQ(finishHears->heard, (std::vector<std::string>{"trigger:Hand:Player"}));
    EXPECT_EQ(obstacleHears->heard, (std::vector<std::string>{"collision:Hand:Player"}));
    const Collision& c = obstacleHears->last;
    // The record is seen from the receiver's side: on the obstacle, the body it names is the
    // hand's.
    EXPECT_EQ(c.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(c.point.y, 0.5f, 0.1f) << "on the obstacle's top, give or take the overlap";
    // Falling from 5 to a centre height of 0.7 gives roughly sqrt(2 * 9.81 * 4.3) = 9.2, so 5
    // leaves a wide margin. On the obstacle's side the value is positive for a hand moving down.
    EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the obstacle saw the hand coming down fast";

    // Lifted off and dropped again: a second entry is a second enter.
    ball->transform()->SetPosition({0, 1.5f, 0});
    Steps(100);
    EXPECT_EQ(Count(ballHears->heard, "collision:Spikes:Obstacle"), 2);
    EXPECT_EQ(Count(ballHears->heard, "trigger:FinishLine:Finish"), 1);
}

// Ear has a collider but no Rigidbody, so it belongs to Head's body. Enters are still counted per
// collider, and each is reported with the name and tag of its own object: Ear stays Untagged
// although Head is Player.
TEST_F(Events, KinematicBodiesEnterStaticTriggersAndTwoPartsOfOneBodyEnterOnce) {
    GameObject* coin = StaticBox("Coin", "Coin", {0, 0, 3}, {1, 1, 1}, true);
    auto* coinHears = coin->AddComponent<Recorder>();
    GameObject* head = GameObject::Create("Head");
    head->SetTag("Player");
    head->AddComponent<SphereCollider>()->radius = 0.2f;
    GameObject* ear = GameObject::Create("Ear");
    ear->transform()->SetParent(head->transform(), false);
    ear->transform()->SetLocalPosition({0.3f, 0, 0});
    ear->AddComponent<SphereCollider>()->radius = 0.1f;
    head->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (int i = 0; i < 30; ++i) {
        // The coin fills z 2.5 to 3.5, and moves of 0.2 can't jump over it. Head, radius 0.2,
        // touches once z passes 2.3 and Ear, radius 0.1, once z passes 2.4, which fixes the order
        // expected below.
        head->transform()->SetPosition({0, 0, i * 0.2f});  // moved by code, as IK does
        Steps(1);
    }
    // Head and ear each enter: two colliders, one enter each, never more.
    EXPECT_EQ(coinHears->heard,
              (std::vector<std::string>{"trigger:Head:Player", "trigger:Ear:Untagged"}));
}

TEST_F(Events, LayerMatrixDecidesWhatMeets) {
    int ghost = 12;
    Layers::SetCollide(ghost, 0, false);
    GameObject* floor = recipe::BuildFloor();
    GameObject* ball = GameObject::Create("Ghost");
    ball->SetLayer(ghost);
    ball->transform()->SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    Steps(50);
    // 50 steps of free fall drop the ball by 5.0, from 1 to about -4.
    EXPECT_LT(ball->transform()->position().y, -1.0f) << "fell through the floor";

    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask{1 << 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), floor);
    EXPECT_NEAR(hit.distance, 5, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.rigidbody, nullptr);
    // The floor is within 5.5 but on another layer, and the ghost ball, now near y -4, is out of
    // reach of a ray that ends at -0.5. Both reasons lead to no hit.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 5.5f, LayerMask{1 << ghost}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4, LayerMask{}, hit)) << "too short";
    // A zero direction can't be normalised; the query answers false for it.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, 10, LayerMask{}, hit)) << "no direction";
    // The matrix was changed through a static call, so the defaults are put back. Failed EXPECTs
    // above don't return early and still reach this line.
    Layers::ResetToDefaults();
}

// No frame runs before the first query, so the raycast itself has to see the freshly made
// colliders and their poses.
TEST_F(Events, RaycastsSkipTriggersAndNameTheBodyPartHit) {
    StaticBox("Volume", "Finish", {0, 2, 0}, {3, 1, 3}, true);
    GameObject* body = GameObject::Create("Torso");
    body->transform()->SetPosition({0, 0.5f, 0});
    body->AddComponent<BoxCollider>()->size = {1, 1, 1};
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetParent(body->transform(), false);
    hand->transform()->SetLocalPosition({2, 0, 0});
    hand->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* rb = body->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    RaycastHit hit;
    // At x 2 the ray misses the volume and the torso. The hand's centre is at y 0.5 with radius
    // 0.2, so it is hit at 0.7; the collider is the hand's, but the body is the torso's.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 10, LayerMask{}, hit));
    EXPECT_EQ(hit.collider->gameObject(), hand);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 0.7f, 1e-3f);
    // The direction has length 2 on purpose: it need not be a unit vector. This ray crosses the
    // trigger volume between y 2.5 and 1.5 before it reaches the torso's top at 1.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -2, 0}, 10, LayerMask{}, hit));
    EXPECT_EQ(hit.collider->gameObject(), body) << "through the trigger onto the torso";
}

}  // namespace
