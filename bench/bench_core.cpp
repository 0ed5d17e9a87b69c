// Frame loop, Instantiate and scene loading of the engine core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/core/Reflector.h"

namespace pg {
namespace {

// Measures the engine's own overhead by giving it components whose hooks do nothing. The same
// component serves the frame loop, the cloned hierarchy and the generated scene text, while a flat
// scene without components shows how loading scales. Inputs are built before the timed loops, and
// copies or scenes made inside them are removed with the timer paused, so one iteration's
// leftovers don't burden the next.
class EmptyHooks : public Component {
    PG_COMPONENT(EmptyHooks)
public:
    // The strings are the keys that SceneText writes under "fields"; renaming one here means
    // renaming it there too.
    static void Reflect(Reflector<EmptyHooks>& r) {
        r.Field("speed", &EmptyHooks::speed);
        r.Field("target", &EmptyHooks::target);
    }
    float speed = 1.0f;
    Ref<Transform> target;
    void Update() override {}
    void FixedUpdate() override {}
    void LateUpdate() override {}
};

void FrameLoop1000x3(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        for (int c = 0; c < 3; ++c)
            go->AddComponent<EmptyHooks>();
    }
    // A zero-length frame before the loop keeps first-frame work out of the figures.
    engine.Frame(0.0f);
    // 1/50 s frames: one fixed step each, so every hook runs once a frame.
    for (auto _ : state)
        engine.Frame(0.02f);
    state.SetLabel("1000 objects x 3 components, Update + FixedUpdate + LateUpdate");
}
BENCHMARK(FrameLoop1000x3)->Unit(benchmark::kMicrosecond);

GameObject* BuildTree(int objects, int components) {
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> all{root};
    for (int i = 1; i < objects; ++i) {
        GameObject* go = GameObject::Create("bone" + std::to_string(i));
        // Parents follow binary heap order, so a parent has a lower index and already exists: i =
        // 5 hangs under 2, and i = 39 under 19.
        go->transform()->SetParent(all[(i - 1) / 2]->transform(), false);
        go->transform()->SetLocalPosition({0, 0.1f, 0});
        all.push_back(go);
    }
    for (int c = 0; c < components; ++c) {
        // With 40 objects and 60 components, the first 20 objects get two and the rest one. The
        // target stays inside the tree: c = 50 lands on object 10 and points at 350 % 40 = 30.
        auto* comp = all[c % objects]->AddComponent<EmptyHooks>();
        comp->target = all[(c * 7) % objects]->transform();
    }
    return root;
}

void Instantiate40Objects60Components(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    GameObject* original = BuildTree(40, 60);
    for (auto _ : state) {
        GameObject* copy = Object::Instantiate(original);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Destroying the copy at once, rather than leaving it for a frame that never runs here,
        // keeps the world the same size for the next copy.
        engine.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(Instantiate40Objects60Components)->Unit(benchmark::kMicrosecond);

std::string SceneText(int objects) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",";
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"Object " + std::to_string(i) +
                "\", \"position\": [" + std::to_string(i) + ", 0, 1], \"rotation\": [0, 45, 0]";
        // Four children to a parent, with object 0 as the sole root: i = 9 goes under 2. Parents
        // come earlier in the text than their children.
        if (i > 0) text += ", \"parent\": " + std::to_string((i - 1) / 4);
        // The reference can point forward: with 200 objects, i = 20 names 260 % 200 = 60, which
        // the text hasn't described yet.
        text +=
            ", \"components\": [{\"type\": \"EmptyHooks\", \"fields\": {\"speed\": 2.5, "
            "\"target\": {\"ref\": " +
            std::to_string((i * 13) % objects) + "}}}]}";
    }
    return text + "]}";
}

void Load200ObjectScene(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    // The text names this type by string, so it has to be registered before the first load.
    RegisterType<EmptyHooks>();
    Engine engine;
    std::string text = SceneText(200);
    for (auto _ : state) {
        Scene* scene = engine.scenes().LoadSceneText("bench.json", text, LoadSceneMode::Additive);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        engine.scenes().UnloadScene(scene);
        state.ResumeTiming();
    }
    state.SetLabel("parse, build, wake; " + std::to_string(text.size()) + " bytes");
}
BENCHMARK(Load200ObjectScene)->Unit(benchmark::kMicrosecond);

// Without "parent" keys every object is a root. The broken variant appends an entry that reuses id
// 0 and comes last, after all the valid ones.
std::string FlatSceneText(int objects, bool broken) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) text += ",";
        text += "{\"id\": " + std::to_string(i) + ", \"name\": \"Piece\", \"position\": [" +
                std::to_string(i) + ", 0, 0]}";
    }
    // A broken last entry makes the loader discard everything it built.
    if (broken) text += ", {\"id\": 0}";
    return text + "]}";
}

// Loading a level must stay linear in its object count: the figures for 4k .. 32k roots
// grow by about 2x a step, whether the file loads or is discarded.
void LoadFlatScene(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    Engine engine;
    const bool broken = state.range(1) != 0;
    std::string text = FlatSceneText(static_cast<int>(state.range(0)), broken);
    for (auto _ : state) {
        Scene* scene = engine.scenes().LoadSceneText("flat.json", text, LoadSceneMode::Additive);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        // A discarded load yields null, so there is nothing to unload; the frame after it runs in
        // both cases, still untimed.
        if (scene) engine.scenes().UnloadScene(scene);
        engine.RunFrames(1);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    state.SetLabel(broken ? "parsed, built and discarded" : "parsed, built and woken");
}
BENCHMARK(LoadFlatScene)
    ->ArgsProduct({{4096, 8192, 16384, 32768}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pg

BENCHMARK_MAIN();
