/*
 * Steps the engine frame by frame and compares the exact order in which component hooks run. Probe
 * writes "label:hook@frame" strings and EndOfFrameMarker adds "end@frame" from a coroutine, so a
 * single journal shows both hooks and frame stages. The journal is a local vector of the test,
 * reached through a static pointer that must be set before the first Probe exists and reset before
 * the test returns. Tests clear it just before the frame they look at; StepCounter serves where
 * only the number of fixed steps matters.
 */
#include <gtest/gtest.h>

#include "platform/core/Reflector.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

// Records every hook it receives, with the frame it arrived in.
class Probe : public Component {
    PG_COMPONENT(Probe)
public:
    static void Reflect(Reflector<Probe>& r) { r.Field("label", &Probe::label); }
    std::string label = "p";
    std::vector<std::string>* journal = nullptr;
    static std::vector<std::string>* sharedJournal;

    void Note(const char* hook) {
        // The static pointer is needed because Awake and OnEnable run inside AddComponent, before
        // a caller can set the instance's journal. With both null the hook is dropped silently.
        auto* j = journal ? journal : sharedJournal;
        if (j) j->push_back(label + ":" + hook + "@" + std::to_string(Time::frameCount()));
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};
std::vector<std::string>* Probe::sharedJournal = nullptr;

// Marks where in the frame the end-of-frame routines and the destruction happen.
class EndOfFrameMarker : public Component {
    PG_COMPONENT(EndOfFrameMarker)
public:
    std::vector<std::string>* journal = nullptr;
    // Never finishes by itself: it wakes once at the end of each frame, writes and waits again.
    // The journal is not checked, so it must be set before the first wake-up.
    Routine Mark() {
        while (true) {
            co_await EndOfFrame{};
            journal->push_back("end@" + std::to_string(Time::frameCount()));
        }
    }
};

class Spawner : public Component {
    PG_COMPONENT(Spawner)
public:
    bool done = false;
    void Update() override {
        // Update runs every frame, so without this flag a further Probe would be added each time.
        if (done) return;
        done = true;
        auto* p = gameObject()->AddComponent<Probe>();
        // Awake and OnEnable have already run under the default label "p" at this point; only
        // later hooks carry the new one.
        p->label = "spawned";
    }
};

class StepCounter : public Component {
    PG_COMPONENT(StepCounter)
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

using FrameOrder = test::EngineTest;

TEST_F(FrameOrder, HooksRunInFrameOrderAcrossFixedSteps) {
    std::vector<std::string> j;
    Probe::sharedJournal = &j;
    GameObject* go = GameObject::Create("probe");
    auto* p = go->AddComponent<Probe>();
    p->journal = &j;
    auto* marker = go->AddComponent<EndOfFrameMarker>();
    marker->journal = &j;
    marker->StartRoutine(marker->Mark());
    // No frame has run yet, so the counter is 0. Start is absent because it belongs to the first
    // frame, not to AddComponent.
    ASSERT_EQ(j, (std::vector<std::string>{"p:Awake@0", "p:OnEnable@0"}));

    // A 0.03 s frame holds one 0.02 s fixed step, the next frame (0.06 s total) two more.
    j.clear();
    engine->Frame(0.03f);
    EXPECT_EQ(j, (std::vector<std::string>{"p:Start@1", "p:FixedUpdate@1", "p:Update@1",
                                           "p:LateUpdate@1", "end@1"}));
    j.clear();
    engine->Frame(0.03f);
    EXPECT_EQ(j, (std::vector<std::string>{"p:FixedUpdate@2", "p:FixedUpdate@2", "p:Update@2",
                                           "p:LateUpdate@2", "end@2"}));
    j.clear();
    engine->Frame(0.01f);  // not enough for a fixed step
    EXPECT_EQ(j, (std::vector<std::string>{"p:Update@3", "p:LateUpdate@3", "end@3"}));

    // Destroy waits for the end of the frame: the object still updates in this frame.
    j.clear();
    Object::Destroy(go);
    EXPECT_TRUE(go->markedForDestroy());
    // The raw pointer go dangles once the frame has freed the object, so the check afterwards goes
    // through a Ref, which turns empty instead.
    Ref<GameObject> ref(go);
    // With the 0.01 s of the previous frame this makes 0.015 s, less than one 0.02 s step, so no
    // FixedUpdate appears below.
    engine->Frame(0.005f);
    EXPECT_EQ(j, (std::vector<std::string>{"p:Update@4", "p:LateUpdate@4", "end@4", "p:OnDisable@4",
                                           "p:OnDestroy@4"}));
    EXPECT_FALSE(ref);
    Probe::sharedJournal = nullptr;
}

TEST_F(FrameOrder, StartComesBeforeTheFirstUpdateEvenForLateComers) {
    std::vector<std::string> j;
    Probe::sharedJournal = &j;
    // These two frames move the counter to 2. The disabled frame is then 3 and the one after
    // enabling is 4, the number in the expected entries.
    RunFrames(2);
    auto* late = GameObject::Create("late")->AddComponent<Probe>();
    late->label = "late";
    late->SetEnabled(false);  // a disabled component waits for its Start
    // Drops the entries written while the component was added and disabled, so that the next check
    // sees the frame alone.
    j.clear();
    RunFrames(1);
    EXPECT_TRUE(j.empty());
    late->SetEnabled(true);
    j.clear();
    engine->Frame(0.005f);  // too short for a fixed step
    EXPECT_EQ(j, (std::vector<std::string>{"late:Start@4", "late:Update@4", "late:LateUpdate@4"}))
        << "OnEnable ran at SetEnabled, Start only in the next frame";
    Probe::sharedJournal = nullptr;
}

TEST_F(FrameOrder, InactiveObjectsWakeWhenFirstActivated) {
    std::vector<std::string> j;
    Probe::sharedJournal = &j;
    RegisterType<Probe>();
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "parent", "active": false},
        {"id": 2, "name": "child", "parent": 1, "components": [{"type": "Probe", "fields": {"label": "c"}}]}
    ]})"));
    RunFrames(1);
    EXPECT_TRUE(j.empty()) << "nothing runs under an inactive parent";
    GameObject* parent = GameObject::Find("parent");
    EXPECT_EQ(parent, nullptr) << "Find skips inactive objects";
    // The argument true includes inactive objects, which is the way to reach the child while Find
    // cannot see it.
    auto all = engine->FindObjectsOfType<Probe>(true);
    ASSERT_EQ(all.size(), 1u);
    GameObject* child = all[0]->gameObject();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // The child is active itself and only its parent holds it back, so the parent is what has to
    // be switched. Awake comes now, not at load time, as the object was never active before.
    child->transform()->parent()->gameObject()->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c:Awake@1", "c:OnEnable@1"}));
    child->transform()->parent()->gameObject()->SetActive(false);
    EXPECT_EQ(j.back(), "c:OnDisable@1");
    Probe::sharedJournal = nullptr;
}

TEST_F(FrameOrder, ComponentsAddedDuringUpdateStartNextFrame) {
    std::vector<std::string> j;
    Probe::sharedJournal = &j;
    GameObject::Create("s")->AddComponent<Spawner>();
    engine->Frame(0.01f);
    // The Probe was added from within Update of frame 1, yet it gets no Start, Update or
    // LateUpdate in that frame.
    EXPECT_EQ(j, (std::vector<std::string>{"p:Awake@1", "p:OnEnable@1"}));
    j.clear();
    engine->Frame(0.01f);
    EXPECT_EQ(j.front(), "spawned:Start@2") << "set up at once, started in the next frame";
    Probe::sharedJournal = nullptr;
}

TEST_F(FrameOrder, AnObjectQueuedForDestroyThatAnUnloadRemovesFirstIsSkipped) {
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": "doomed"}]})");
    ASSERT_TRUE(scene);
    // Only queues the object. The unload below then frees it, leaving the queue with an entry
    // whose object is gone.
    Object::Destroy(GameObject::Find("doomed"));
    engine->scenes().UnloadScene(scene);  // frees it before the end of the frame
    RunFrames(1);                         // must not touch the freed object
    EXPECT_EQ(GameObject::Find("doomed"), nullptr);
}

TEST_F(FrameOrder, ScaledTimeIsCappedSoAHitchCannotFloodFixedSteps) {
    auto* c = GameObject::Create("c")->AddComponent<StepCounter>();
    // A frame of zero length gets Start out of the way without adding time towards a fixed step.
    engine->Frame(0.0f);  // Start
    engine->Frame(5.0f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    // 16 steps use 0.32 s of the 0.3333 s, and the remaining 0.0133 s is carried into the next
    // frame.
    EXPECT_EQ(c->steps, 16);  // 0.333 s / 0.02 s
    Time::SetFixedDeltaTime(1.0f / 120.0f);
    c->steps = 0;
    engine->Frame(0.05f);
    // 0.05 s plus the carried 0.0133 s is 0.0633 s. Divided by steps of 0.00833 s that is 7.6, so
    // 7 whole steps run.
    EXPECT_EQ(c->steps, 7);  // with the 0.0133 s left over
    Time::SetTimeScale(0.0f);
    c->steps = 0;
    // A time scale of 0 adds no scaled time, and the 0.005 s left over is too little for a step.
    // The unscaled delta still reports the real 0.05 s.
    engine->Frame(0.05f);
    EXPECT_EQ(c->steps, 0);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
}

}  // namespace
}  // namespace pg
