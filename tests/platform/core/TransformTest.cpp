/*
 * Checks the transform hierarchy: Euler conversion, world placement through parents, version
 * counters and component queries. Most tests build a small tree of GameObjects, change an ancestor
 * and then read a descendant, because a child's world values depend on its whole chain of parents.
 * Vectors are compared through ExpectNear, since world values pass through rotation and scale and
 * pick up rounding.
 */
#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace pg {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using Transforms = test::EngineTest;

TEST_F(Transforms, EulerAnglesTurnZThenXThenYAndReadBackInRange) {
    const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30}, {-10, -20, -30},
                          {80, 170, 5}, {0, 270, 0},  {45, 0, 300}};
    for (const Vec3& e : cases) {
        Quat q = math::FromEuler(e);
        // The rightmost factor acts first, so this product turns about z, then x, then y.
        Quat expected = math::AngleAxis(e.y, {0, 1, 0}) * math::AngleAxis(e.x, {1, 0, 0}) *
                        math::AngleAxis(e.z, {0, 0, 1});
        EXPECT_LT(math::Angle(q, expected), 1e-3f);
        Vec3 back = math::ToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Rotations are compared, not angles, because one rotation has several Euler triples: -10
        // degrees may read back as 350.
        EXPECT_LT(math::Angle(math::FromEuler(back), q), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
}

TEST_F(Transforms, WorldPlacementFollowsParentsAndSetParentKeepsWorldOrLocal) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetPosition({10, 0, 0});
    a->transform()->SetEulerAngles({0, 90, 0});
    a->transform()->SetLocalScale({2, 2, 2});
    b->transform()->SetPosition({0, 1, 0});

    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {0, 1, 0});
    // Keeping the world placement means new local values: under a parent scaled by 2 the child
    // needs a local scale of 0.5 to remain at 1.
    ExpectNear(b->transform()->lossyScale(), {1, 1, 1});
    a->transform()->Translate({0, 0, 5}, true);
    // A cached child world matrix follows its parent.
    ExpectNear(b->transform()->position(), {0, 1, 5});

    GameObject* c = GameObject::Create("c");
    c->transform()->SetLocalPosition({1, 0, 0});
    // With false the local position stays (1, 0, 0) and the world position changes. The parent now
    // stands at (10, 0, 5) and the offset becomes (0, 0, -2), which gives (10, 0, 3).
    c->transform()->SetParent(a->transform(), false);
    ExpectNear(c->transform()->localPosition(), {1, 0, 0});
    // 90 degrees about y maps +x to -z, scaled by 2.
    ExpectNear(c->transform()->position(), {10, 0, 3});
    ExpectNear(a->transform()->InverseTransformPoint(c->transform()->position()), {1, 0, 0});

    EXPECT_FALSE(a->transform()->SetParent(c->transform())) << "no cycles";
    EXPECT_EQ(a->transform()->Find("c"), c->transform());
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 0);
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(a->transform()->GetChild(0), c->transform());
}

TEST_F(Transforms, VersionGrowsWhenAnyAncestorMoves) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    uint64_t seen = c->transform()->version();
    a->transform()->SetPosition({1, 0, 0});  // c is stale now and stays so
    EXPECT_GT(c->transform()->version(), seen);
    seen = c->transform()->version();
    a->transform()->SetPosition({2, 0, 0});  // a second move without anyone reading c
    EXPECT_GT(c->transform()->version(), seen);
    seen = c->transform()->version();
    // A version summed up from the ancestors would drop when they are detached, and a caller
    // holding an older number could miss the change.
    c->transform()->SetParent(nullptr);
    EXPECT_GT(c->transform()->version(), seen) << "re-parenting never goes back";
}

TEST_F(Transforms, QueriesSkipInactiveDescendantsUnlessAsked) {
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid");
    GameObject* grandkid = GameObject::Create("grandkid");
    kid->transform()->SetParent(root->transform());
    grandkid->transform()->SetParent(kid->transform());
    auto* t1 = grandkid->transform();
    kid->SetActive(false);
    EXPECT_FALSE(grandkid->activeInHierarchy());
    EXPECT_TRUE(grandkid->activeSelf());
    // Only root itself is left: kid is switched off, and grandkid is hidden with it although its
    // own flag is still on.
    EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 3u);
    // The search upwards begins at the object itself, so grandkid finds its own transform even
    // while inactive in the hierarchy.
    EXPECT_EQ(grandkid->GetComponentInParent<Transform>(), t1);
}

}  // namespace
}  // namespace pg
