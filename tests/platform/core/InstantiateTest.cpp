/*
 * Checks that Object::Instantiate makes an independent copy of an object tree. Linker carries one
 * reflected field for each case that matters: references into the tree, out of it and to itself, a
 * list of structs that hold references, plain values and event entries. The first test loads such
 * a tree, copies it and compares where each reference leads; the second covers the overloads that
 * take a parent or a placement.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflector.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

// A plain struct rather than a component. Its reference sits two levels down, inside a vector
// field, so a copy that remapped only direct Ref fields would miss it.
struct Link {
    static constexpr const char* kTypeName = "Link";
    static void Reflect(Reflector<Link>& r) {
        r.Field("target", &Link::target);
        r.Field("weight", &Link::weight);
    }
    Ref<Transform> target;
    float weight = 0.0f;
};

class Linker : public Component {
    PG_COMPONENT(Linker)
public:
    enum class Mode { Off, On };
    // Lets scene text name the value by its bare enumerator, as in "mode": "On".
    PG_ENUM_NAMES(Mode, Mode::Off, Mode::On)
    static void Reflect(Reflector<Linker>& r) {
        r.Field("inside", &Linker::inside);
        r.Field("outside", &Linker::outside);
        r.Field("self", &Linker::self);
        r.Field("slots", &Linker::slots);
        r.Field("mode", &Linker::mode);
        r.Field("speed", &Linker::speed);
        r.Field("onPing", &Linker::onPing);
        r.Method("Ping", &Linker::Ping);
    }
    Ref<Linker> inside;
    Ref<GameObject> outside;
    Ref<Linker> self;
    std::vector<Link> slots;
    Mode mode = Mode::Off;
    float speed = 1.0f;
    EventList onPing;
    int pings = 0;
    int runtimeState = 0;  // not described: a copy starts at the default
    bool awoken = false;
    void Awake() override { awoken = true; }
    void Ping() { ++pings; }
};

using Instantiate = test::EngineTest;

TEST_F(Instantiate, RemapsReferencesInsideTheTreeAndKeepsOutsideOnes) {
    RegisterType<Linker>();
    // References may point forward to ids that are declared later. The id of an object fills a
    // Ref<Transform>, as "hand" does, while "arm" names a component for a Ref<Linker>.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": "world", "name": "World"},
      {"id": "root", "name": "Root", "position": [1, 2, 3], "components": [
        {"type": "Linker", "id": "rootLinker", "fields": {
           "inside": {"ref": "arm"}, "outside": {"ref": "world"}, "self": {"ref": "rootLinker"},
           "slots": [{"target": {"ref": "hand"}, "weight": 0.5}, {"target": {"ref": "world"}, "weight": 1}],
           "mode": "On", "speed": 2.5,
           "onPing": [{"target": "arm", "method": "Ping"}]}}]},
      {"id": "hand", "name": "Hand", "parent": "root", "position": [0, 1, 0],
       "components": [{"type": "Linker", "id": "arm", "enabled": false}]}
    ]})"));
    auto* original = GameObject::Find("Root")->GetComponent<Linker>();
    // Differs from the default 0, so that a copied value could be told from a fresh one.
    original->runtimeState = 42;
    GameObject* world = GameObject::Find("World");

    GameObject* copy = Object::Instantiate(original->gameObject());
    auto* linker = copy->GetComponent<Linker>();
    ASSERT_NE(linker, original);
    EXPECT_TRUE(linker->awoken) << "the copy is set up before Instantiate returns";
    GameObject* handCopy = copy->transform()->Find("Hand")->gameObject();
    auto* armCopy = handCopy->GetComponent<Linker>();

    // What lies inside the copied tree is replaced by its copy. World lies outside, so the copy
    // shares it with the original.
    EXPECT_EQ(linker->inside.get(), armCopy);
    EXPECT_EQ(linker->self.get(), linker);
    EXPECT_EQ(linker->outside.get(), world);
    ASSERT_EQ(linker->slots.size(), 2u);
    EXPECT_EQ(linker->slots[0].target.get(), handCopy->transform());
    EXPECT_EQ(linker->slots[1].target.get(), world->transform());
    EXPECT_FLOAT_EQ(linker->slots[0].weight, 0.5f);
    EXPECT_EQ(linker->mode, Linker::Mode::On);
    EXPECT_FLOAT_EQ(linker->speed, 2.5f);
    EXPECT_EQ(linker->runtimeState, 0);
    // The enabled flag is not a reflected field of Linker, yet it is carried over as well.
    EXPECT_FALSE(armCopy->enabled());
    EXPECT_EQ(copy->transform()->position(), Vec3(1, 2, 3));
    // The root's (1, 2, 3) plus the child's local (0, 1, 0), so the child hangs under the new root
    // with its local offset kept.
    EXPECT_EQ(handCopy->transform()->position(), Vec3(1, 3, 3));

    linker->onPing.Invoke();
    EXPECT_EQ(armCopy->pings, 1) << "event entries follow the copy";
    // Had the entry kept its old target, the original arm would have counted the ping instead.
    EXPECT_EQ(original->inside->pings, 0);
}

TEST_F(Instantiate, UnderAParentAtAPlacementAndFromATemplate) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});
    GameObject* src = GameObject::Create("Src");
    // Src has no parent, so its local and world positions are the same.
    src->transform()->SetLocalPosition({1, 0, 0});
    GameObject* under = Object::Instantiate(src, holder->transform());
    EXPECT_EQ(under->transform()->parent(), holder->transform());
    // The local (1, 0, 0) is kept and applied under the holder at (10, 0, 0), giving 11. Keeping
    // the world position would give 1.
    EXPECT_EQ(under->transform()->position(), Vec3(11, 0, 0)) << "the template's own placement";
    GameObject* placed = Object::Instantiate(src, Vec3(0, 5, 0), math::FromEuler({0, 90, 0}));
    // The placement passed in replaces Src's own (1, 0, 0) instead of being added to it.
    EXPECT_EQ(placed->transform()->position(), Vec3(0, 5, 0));
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 90.0f, 1e-3);
}

}  // namespace
}  // namespace pg
