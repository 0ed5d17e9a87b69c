/*
 * Checks what an EventList calls, and in which order, when its entries come from a scene, from
 * listeners added in code and from lambdas. Listener components append "name.Method" strings to
 * the fixture's calls vector, which they reach through a static pointer that SetUp sets and
 * TearDown clears. Comparing that whole vector after Invoke shows a wrong order, a missing call
 * and an extra call alike.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflector.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

class Listener : public Component {
    PG_COMPONENT(Listener)
public:
    // Scene entries name their method by these strings. Other and Once are not described here, so
    // only code can add them, through a member pointer.
    static void Reflect(Reflector<Listener>& r) {
        r.Field("onFire", &Listener::onFire);
        r.Method("Hit", &Listener::Hit);
        r.Method("Add", &Listener::Add);
        r.Method("Say", &Listener::Say);
    }
    EventList onFire;
    std::vector<std::string>* calls = nullptr;
    static std::vector<std::string>* shared;
    int total = 0;

    // One of the two pointers must be set before any method runs, since neither is checked here.
    // The instance's own vector wins over the shared one.
    void Record(const std::string& s) { (calls ? calls : shared)->push_back(name() + "." + s); }
    void Hit() { Record("Hit"); }
    void Other() { Record("Other"); }
    void Add(int n) {
        total += n;
        Record("Add" + std::to_string(n));
    }
    void Say(const std::string& s) { Record("Say:" + s); }
    // Changes the listener list while Invoke is still going through it, so Invoke has to cope with
    // an entry vanishing under it.
    void Once() {
        Record("Once");
        onFire.RemoveListener(this, &Listener::Once);
    }
};
std::vector<std::string>* Listener::shared = nullptr;

class EventLists : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterType<Listener>();
        Listener::shared = &calls;
    }
    void TearDown() override {
        Listener::shared = nullptr;
        test::EngineTest::TearDown();
    }
    std::vector<std::string> calls;
};

TEST_F(EventLists, PersistentEntriesThenListenersInOrderAddedRemovableOneByOne) {
    // Target 11 is a component id, while target 2 is the id of an object. The expected "b.Add3"
    // shows that an object target leads to the Listener it carries.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "a", "components": [{"type": "Listener", "id": 10, "fields": {"onFire": [
          {"target": 11, "method": "Hit"},
          {"target": 2, "method": "Add", "arg": 3},
          {"target": 11, "method": "Say", "arg": "hi"}]}}]},
      {"id": 2, "name": "b", "components": [{"type": "Listener", "id": 11}]}
    ]})"));
    auto* a = GameObject::Find("a")->GetComponent<Listener>();
    auto* b = GameObject::Find("b")->GetComponent<Listener>();
    a->onFire.AddListener(b, &Listener::Other);
    a->onFire.AddListener(a, &Listener::Hit);
    a->onFire.AddListener(b, &Listener::Hit);
    a->onFire.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Hit", "b.Add3", "b.Say:hi", "b.Other", "a.Hit",
                                               "b.Hit"}));

    calls.clear();
    a->onFire.RemoveListener(a, &Listener::Hit);  // the same function on another target stays
    a->onFire.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Hit", "b.Add3", "b.Say:hi", "b.Other", "b.Hit"}));

    calls.clear();
    a->onFire.RemoveAllListeners();
    a->onFire.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Hit", "b.Add3", "b.Say:hi"}))
        << "remove-all removes what code added, never the scene's entries";
}

TEST_F(EventLists, AListenerRemovingItselfRunsOnceAndDeadListenersAreSkipped) {
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    auto* b = GameObject::Create("b")->AddComponent<Listener>();
    a->onFire.AddListener(a, &Listener::Once);
    a->onFire.AddListener(b, &Listener::Hit);
    a->onFire.Invoke();
    a->onFire.Invoke();
    // The first Invoke gives a.Once and b.Hit, the second only b.Hit, because Once has taken
    // itself out by then.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Once", "b.Hit", "b.Hit"}));

    calls.clear();
    Object::Destroy(b->gameObject());
    // Destroy takes effect at the end of a frame, so without this frame b would still be alive and
    // be called.
    RunFrames(1);
    a->onFire.Invoke();
    EXPECT_TRUE(calls.empty());
    // Once is gone, so the 1 is the entry of the destroyed b: Invoke passes over it but does not
    // drop it from the count.
    EXPECT_EQ(a->onFire.listenerCount(), 1u);
}

TEST_F(EventLists, CallbacksWithIdsAndArgumentLists) {
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    int hits = 0;
    // A lambda cannot be compared the way a target and member pointer can, so the returned id is
    // what removes it again.
    int id = a->onFire.AddCallback([&] { ++hits; }, a);
    a->onFire.Invoke();
    a->onFire.RemoveCallback(id);
    a->onFire.Invoke();
    EXPECT_EQ(hits, 1);

    BasicEventList<int> numbers;
    numbers.AddListener(a, &Listener::Add);
    numbers.Invoke(4);
    numbers.Invoke(5);
    // Each Invoke hands its argument to Add, which sums them: 4 + 5 = 9.
    EXPECT_EQ(a->total, 9);
}

}  // namespace
}  // namespace pg
