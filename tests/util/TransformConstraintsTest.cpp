/*
 * Exercises components that pin, follow or rewrite a transform, mostly by loading a small
 * hierarchy, running a frame so they can start, disturbing the parent or leader and running
 * another frame. The first frame matters: the locks take their reference pose then, so moving a
 * parent earlier would change what they hold. Expected values are worked out by hand from parent
 * scale, then rotation, then translation. Other tests cover setups lacking a parent or target,
 * where a component logs one line and disables itself, and a malformed event argument, which fails
 * the load. Table-driven tests rebuild the engine for each case.
 */
#include <string>
#include <vector>

#include "control/InputController.h"
#include "platform/core/Core.h"
#include "support/EngineTest.h"
#include "util/FollowTransform.h"
#include "util/LockGlobalPosition.h"
#include "util/LockGlobalSize.h"
#include "util/SetTransformOnStart.h"

namespace pg::test {
namespace {

// The default tolerance suits plain sums; callers pass a looser one where the value has been
// through a rotation combined with scale.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformConstraintsTest : public EngineTest {
protected:
    // Gives each table case its own engine inside one test. The order keeps the calls paired,
    // since gtest has already run SetUp once and will run TearDown once more at the end.
    void Fresh() {
        TearDown();
        SetUp();
    }
    // Dereferences the lookup directly, so the named object must exist.
    static Transform* Named(const char* name) { return GameObject::Find(name)->transform(); }
    // A parent at (1, 1, 1) with a child at world (1, 2, 3) carrying the component given.
    void ParentAndChild(const std::string& component) {
        // The component text is spliced in raw between the array brackets, so a caller may pass
        // several JSON objects separated by commas.
        LoadScene(R"({"objects": [{"id": 1, "name": "Parent", "position": [1, 1, 1]},
            {"name": "Child", "parent": 1, "position": [0, 1, 2], "components": [)" +
                  component + "]}]}");
        // Lets the component start and record the child's pose before the test moves the parent.
        RunFrames(1);
    }
};

// Unlocked axes take the parent's shift alone: (1, 2, 3) + (3, 2, -1) = (4, 4, 2). Locked axes
// keep their old value, so locking y gives (4, 2, 2). A child carried rigidly through the 90
// degree turn would have ended at (6, 4, 0) instead.
TEST_F(TransformConstraintsTest, LockGlobalPositionHoldsTheChosenWorldAxes) {
    struct Case {
        const char* axes;
        Vec3 expected;  // after the parent moves by (3, 2, -1) and turns
    };
    const std::vector<Case> cases = {
        {R"("y": true)", {4, 2, 2}},
        {R"("x": true, "z": true)", {1, 4, 3}},
        {R"("x": true, "y": true, "z": true)", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axes);
        Fresh();
        ParentAndChild(R"({"type": "LockGlobalPosition", "fields": {)" + std::string(c.axes) +
                       "}}");
        Named("Parent")->SetPosition({4, 3, 0});
        Named("Parent")->SetEulerAngles({0, 90, 0});  // its turn is ignored
        RunFrames(1);
        ExpectNear(Named("Child")->position(), c.expected);
    }
}

TEST_F(TransformConstraintsTest, LockGlobalPositionSwitchesOffWithNothingToHoldOrNoParent) {
    // No axis is chosen here, so there is nothing to hold and the component is off after its first
    // frame even though it has a parent.
    ParentAndChild(R"({"type": "LockGlobalPosition"})");
    EXPECT_FALSE(GameObject::Find("Child")->GetComponent<LockGlobalPosition>()->enabled());
    LoadScene(R"({"objects": [{"name": "Loose", "components": [
        {"type": "LockGlobalPosition", "fields": {"y": true}}]}]})");
    // The second frame would repeat the message if the component were still running; the count of
    // 1 below rules that out.
    RunFrames(2);
    EXPECT_FALSE(GameObject::Find("Loose")->GetComponent<LockGlobalPosition>()->enabled());
    EXPECT_EQ(log->Count("LockGlobalPosition on \"Loose\" has no parent to follow"), 1);
}

TEST_F(TransformConstraintsTest, SizeAndRotationLocksKeepTheirWorldValues) {
    ParentAndChild(R"({"type": "LockGlobalSize"}, {"type": "LockRotation"})");
    Named("Parent")->SetLocalScale({2, 3, 4});
    Named("Parent")->SetEulerAngles({10, 40, 0});
    RunFrames(1);
    // The correction is uniform: 0.5 undoes the parent's x scale of 2, and y and z get the same
    // factor, not 1/3 and 1/4.
    ExpectNear(Named("Child")->localScale(), {0.5f, 0.5f, 0.5f});
    // The child began unturned, so the world rotation to keep is the identity, written with w
    // first.
    EXPECT_LT(math::Angle(Named("Child")->rotation(), Quat(1, 0, 0, 0)), 0.01f);
}

TEST_F(TransformConstraintsTest, FreezeRelativeGlobalTransformMovesWithItsParentOnly) {
    LoadScene(R"({"objects": [{"id": 1, "name": "Parent", "scale": [2, 2, 2]},
        {"name": "Child", "parent": 1, "position": [1, 0, 0], "rotation": [0, 30, 0],
         "components": [{"type": "FreezeRelativeGlobalTransform"}]}]})");
    RunFrames(1);
    // Captured at world (2, 0, 0): applied as the local position under the scaled parent.
    ExpectNear(Named("Child")->localPosition(), {2, 0, 0});
    Named("Parent")->SetPosition({0, 5, 0});
    // The captured world scale is 2 * 1 = 2 on each axis. It must stay so under this uneven scale,
    // which means the local scale is recomputed when the parent changes.
    Named("Parent")->SetLocalScale({4, 1, 2});
    Named("Parent")->SetEulerAngles({0, 90, 0});
    RunFrames(1);
    Transform* child = Named("Child");
    ExpectNear(child->localPosition(), {2, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2}, 1e-4f);
    // The parent had no turn at capture, so the child's own 30 degrees is also its world rotation,
    // and the parent's later 90 must not add to it.
    EXPECT_LT(math::Angle(child->rotation(), math::FromEuler({0, 30, 0})), 0.01f);
}

TEST_F(TransformConstraintsTest, ComponentsThatNeedAParentOrTargetLogOnceAndSwitchOff) {
    struct Case {
        std::string component;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"LockGlobalSize", "LockGlobalSize on \"Loose\" has no parent to measure against"},
        {"FreezeRelativeGlobalTransform",
         "FreezeRelativeGlobalTransform on \"Loose\" has no parent"},
        {"FollowTransform", "FollowTransform on \"Loose\" has no transformToFollow"},
        {"SetTransformOnStart",
         "SetTransformOnStart on \"Loose\" found no object tagged \"Holder\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Fresh();
        LoadScene(R"({"objects": [{"name": "Loose", "position": [1, 2, 3], "components": [
            {"type": ")" +
                  c.component + R"(", "fields": {}}]}]})");
        // The scene loads with empty fields, so the tag and the position switch are set here,
        // before the first frame, when the component looks for its parent. With the switch on, an
        // unchanged position below shows that nothing was applied once the lookup failed.
        if (c.component == "SetTransformOnStart") {
            auto* set = GameObject::Find("Loose")->GetComponent<SetTransformOnStart>();
            set->parentTag = "Holder";
            set->changePosition = true;
        }
        // Several frames, so that a message logged per frame would push the count above 1.
        RunFrames(5);
        EXPECT_EQ(log->Count(c.line), 1);
        EXPECT_EQ(Named("Loose")->position(), Vec3(1, 2, 3));
        EXPECT_EQ(Named("Loose")->localScale(), Vec3(1, 1, 1));
        // The tested component is the last in the list because the scene adds no other after it.
        EXPECT_FALSE(GameObject::Find("Loose")->components().back().get()->enabled());
    }
}

// The offset is added to the leader's position: (1, 0, 0) + (0, 1, 0) = (1, 1, 0). After the event
// replaces it with (0, 0, -2), the leader at (5, 5, 5) puts the follower at (5, 5, 3).
TEST_F(TransformConstraintsTest, FollowTransformKeepsItsOffsetAndTakesANewOneFromAnEventList) {
    LoadScene(R"({"objects": [{"id": 1, "name": "Leader", "position": [1, 0, 0]},
        {"id": 2, "name": "Follower", "components": [{"type": "FollowTransform", "fields": {
            "transformToFollow": {"ref": 1}, "followPosition": [0, 1, 0]}}]},
        {"name": "Relay", "components": [{"type": "InputController", "fields": {"OnClick": [
            {"target": 2, "method": "SetFollowPosition", "arg": [0, 0, -2]}]}}]}]})");
    RunFrames(1);
    ExpectNear(Named("Follower")->position(), {1, 1, 0});
    Named("Leader")->SetPosition({5, 5, 5});
    // InputController serves here just as a holder for an event list; invoking the list directly
    // needs no pointer input.
    GameObject::Find("Relay")->GetComponent<InputController>()->OnClick.Invoke();
    RunFrames(1);
    ExpectNear(Named("Follower")->position(), {5, 5, 3});
}

TEST_F(TransformConstraintsTest, AVectorArgumentOfTheWrongShapeIsALoadError) {
    // Calls the scene loader itself to get the null result and the error list. The two-element
    // argument must be rejected while loading, before the event is ever invoked.
    Scene* scene = engine->scenes().LoadSceneText("bad.json", R"({"objects": [
        {"id": 2, "name": "Follower", "components": [{"type": "FollowTransform"}]},
        {"name": "Relay", "components": [{"type": "InputController", "fields": {"OnClick": [
            {"target": 2, "method": "SetFollowPosition", "arg": [0, 1]}]}}]}]})",
                                                  LoadSceneMode::Additive);
    EXPECT_EQ(scene, nullptr);
    // Joining the errors lets the match ignore their order and prints them all if it fails.
    std::string all;
    for (const auto& e : engine->scenes().lastErrors())
        all += e + "\n";
    EXPECT_NE(all.find("expected a vector [x, y, z]"), std::string::npos) << all;
}

// In local mode the holder's scale and turn apply: (1, 2, 3) doubles to (2, 4, 6), turns 90
// degrees about y to (6, 4, -2), and moves by 10 in x to (16, 4, -2). World mode puts the item at
// (1, 2, 3) although it still becomes a child.
TEST_F(TransformConstraintsTest, SetTransformOnStartMovesUnderTheTaggedObject) {
    struct Case {
        bool local;
        Vec3 worldPosition;
    };
    // The holder stands at (10, 0, 0) turned 90 degrees about y; position (1, 2, 3).
    for (Case c : {Case{true, {16, 4, -2}}, Case{false, {1, 2, 3}}}) {
        SCOPED_TRACE(c.local ? "local" : "world");
        Fresh();
        LoadScene(R"({"objects": [{"name": "Holder", "tag": "Respawn", "position": [10, 0, 0],
            "rotation": [0, 90, 0], "scale": [2, 2, 2]},
            {"name": "Item", "components": [{"type": "SetTransformOnStart", "fields": {
                "parentTag": "Respawn", "local": )" +
                  std::string(c.local ? "true" : "false") + R"(, "changePosition": true,
                "position": [1, 2, 3], "changeRotation": true, "rotation": [0, 45, 0],
                "changeScale": true, "scale": [3, 3, 3]}}]}]})");
        RunFrames(1);
        Transform* item = Named("Item");
        // Asserted in both modes, since the local values checked below mean something only under
        // the holder.
        ASSERT_EQ(item->parent(), Named("Holder"));
        ExpectNear(item->position(), c.worldPosition, 1e-4f);
        if (c.local) {
            ExpectNear(item->localPosition(), {1, 2, 3});
            // The holder's 90 degrees plus the item's own 45 make 135; in world mode the 45 stands
            // alone.
            EXPECT_LT(math::Angle(item->rotation(), math::FromEuler({0, 135, 0})), 0.01f);
        } else {
            EXPECT_LT(math::Angle(item->rotation(), math::FromEuler({0, 45, 0})), 0.01f);
        }
        ExpectNear(item->localScale(), {3, 3, 3});  // the scale is local in both modes
    }
}

// Detaching must fold the root's transform into each child. A sits at (0, 0, 1), which doubles,
// turns onto x and shifts by 1 to (3, 0, 0); B ends at (1, 2, 0). Having two children also catches
// a loop that skips one as the list shrinks.
TEST_F(TransformConstraintsTest, UnparentChildrenOnStartLeavesEveryChildWhereItWas) {
    LoadScene(R"({"objects": [{"id": 1, "name": "Root", "position": [1, 0, 0],
        "rotation": [0, 90, 0], "scale": [2, 2, 2], "components": [{"type": "UnparentChildrenOnStart"}]},
        {"name": "A", "parent": 1, "position": [0, 0, 1]},
        {"name": "B", "parent": 1, "position": [0, 1, 0]}]})");
    // Copied before the first frame, because the component detaches the children during it.
    Vec3 a = Named("A")->position();
    Vec3 b = Named("B")->position();
    RunFrames(1);
    EXPECT_EQ(Named("Root")->childCount(), 0);
    EXPECT_EQ(Named("A")->parent(), nullptr);
    ExpectNear(Named("A")->position(), a);
    ExpectNear(Named("B")->position(), b);
    // A's own scale is 1, so the 2 it inherited from the root must now be its own.
    ExpectNear(Named("A")->lossyScale(), {2, 2, 2});
}

}  // namespace
}  // namespace pg::test
