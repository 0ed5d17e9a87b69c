// Draw calls and CPU submission time of a level-sized scene: two characters, a ground, ten
// obstacles and the sky, drawn through the GL backend into a hidden window (run under xvfb-run
// where there is no display). Submission is the render stage alone; the GPU is not waited for.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "GameTypes.h"
#include "platform/app/Window.h"
#include "platform/core/Core.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"

namespace {

struct Level {
    pg::Window window;
    std::unique_ptr<pg::Engine> engine;
    pg::RenderService* render = nullptr;

    bool Open() {
        pg::WindowDesc wd;
        wd.hidden = true;
        wd.fitToDesktop = false;
        wd.vsync = false;
        std::string error;
        if (!window.Open(wd, error)) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return false;
        }
        int w, h;
        window.DrawableSize(w, h);
        pg::Screen::SetSize(w, h);
        pg::EngineDesc desc;
        desc.assetsRoot = POSEGAME_ASSETS;
        engine = std::make_unique<pg::Engine>(desc);
        render = engine->AddService(std::make_unique<pg::RenderService>(
            std::make_unique<pg::GlRenderBackend>(window.gles())));
        // The demo scene has the two characters, the ground, water, sky and four obstacles.
        if (!engine->scenes().LoadSceneFile("scenes/RenderDemo.json", pg::LoadSceneMode::Single))
            return false;
        auto material = pg::FindObjectsOfType<pg::MeshRenderer>()[0]->sharedMaterialPtr();
        for (int i = 0; i < 6; ++i) {
            pg::GameObject* go = pg::GameObject::Create("Obstacle");
            go->transform()->SetPosition({-3.0f + i * 1.2f, 0.3f, 4.0f});
            go->transform()->SetLocalScale(pg::Vec3(0.6f));
            auto* r = go->AddComponent<pg::MeshRenderer>();
            r->SetSharedMaterial(material);
        }
        engine->RunFrames(2);
        return true;
    }
    ~Level() {
        engine.reset();
        window.Close();
    }
};

// The argument is the 3D scene's render scale in percent.
void BM_RenderLevel(benchmark::State& state) {
    Level level;
    if (!level.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    level.render->renderScale().SetFixed(static_cast<float>(state.range(0)) / 100.0f);
    for (auto _ : state) {
        level.render->Render();
        level.window.Swap();
    }
    const auto& s = level.render->lastFrame();
    state.counters["draws"] = s.drawCalls;
    state.counters["shadowDraws"] = s.shadowDraws;
    state.counters["allDraws"] = s.total();
}
// Its minimum time is set in main.
benchmark::internal::Benchmark* const renderLevel =
    benchmark::RegisterBenchmark("BM_RenderLevel", BM_RenderLevel)
        ->Arg(100)
        ->Arg(50)
        ->Unit(benchmark::kMicrosecond);

// The CPU side alone: gathering what the camera sees into draw items.
void BM_BuildFrame(benchmark::State& state) {
    Level level;
    if (!level.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    pg::CameraFrame frame;
    pg::Camera* cam = pg::Camera::main();
    for (auto _ : state) {
        level.render->BuildFrame(*cam, frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    pg::RegisterAllTypes();
    pg::Log::SetStderrEnabled(false);
    // A frame wants a second of samples to be measured, but a minimum time given on the
    // command line (the tests' brief smoke run) decides: 640 software-GL frames were most of
    // the test suite's benchmark time.
    bool minTimeGiven = false;
    for (int i = 1; i < argc; ++i)
        minTimeGiven =
            minTimeGiven || std::string_view(argv[i]).rfind("--benchmark_min_time", 0) == 0;
    if (!minTimeGiven) renderLevel->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
