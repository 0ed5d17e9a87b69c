#include "platform/app/App.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"

namespace pg {

namespace {
std::vector<App::SetupHook>& Hooks() {
    static std::vector<App::SetupHook> hooks;
    return hooks;
}

std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("PoseStudio", "posegame");
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}
}  // namespace

void App::AddSetupHook(SetupHook hook) { Hooks().push_back(std::move(hook)); }

int App::Main(int argc, char** argv, const std::string& defaultAssets) {
    CommandLine cl;
    std::string error;
    if (!cl.Parse(argc, argv, error)) {
        std::fprintf(stderr, "posegame: %s\n%s", error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (cl.Has("--help")) {
        std::printf("%s", CommandLine::Usage().c_str());
        return 0;
    }
    bool headless = cl.Has("--headless");
    if (cl.Has("--log")) {
        auto sink = std::make_unique<FileLogSink>(cl.Get("--log"));
        if (!sink->IsOpen()) {
            std::fprintf(stderr, "posegame: cannot write the log file %s\n", cl.Get("--log").c_str());
            return 2;
        }
        Log::AddSink(std::move(sink));
    }

    EngineDesc desc;
    desc.assetsRoot = cl.Get("--assets", defaultAssets);
    desc.headless = headless;
    desc.dataDir = cl.Has("--data") ? cl.Get("--data") : (headless ? "" : DefaultDataDir());

    std::vector<std::string> errors;
    if (!ProjectSettings::Load(desc.assetsRoot, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "posegame: %s\n", e.c_str());
        return 1;
    }

    Engine engine(desc);
    engine.profile().SetEnabled(cl.Has("--profile"));
    for (auto& hook : Hooks()) {
        if (int status = hook(engine, cl); status != 0) return status;
    }

    if (!engine.scenes().LoadBuildList()) {
        std::fprintf(stderr, "posegame: the build list does not load\n");
        for (const auto& e : engine.scenes().lastErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }
    int first = static_cast<int>(cl.GetInt("--scene", 0));
    if (!engine.scenes().LoadSceneNow(first)) {
        std::fprintf(stderr, "posegame: the first scene does not load\n");
        for (const auto& e : engine.scenes().lastErrors()) std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }

    InputScript script;
    if (cl.Has("--input") && !script.Load(cl.Get("--input"), error)) {
        std::fprintf(stderr, "posegame: %s\n", error.c_str());
        return 2;
    }
    bool ok = true;
    long frames = cl.GetInt("--frames", -2, &ok);
    if (!ok) {
        std::fprintf(stderr, "posegame: --frames takes a whole number\n");
        return 2;
    }
    if (frames == -2) {
        double seconds = cl.GetDouble("--seconds", 10.0, &ok);
        if (!ok) {
            std::fprintf(stderr, "posegame: --seconds takes a number\n");
            return 2;
        }
        frames = static_cast<long>(seconds / HeadlessRunner::kFrameSeconds + 0.5);
    }
    if (!headless) Log::Info("no window backend in this build; running headless");
    HeadlessRunner runner(engine, std::move(script));
    int status = runner.Run(frames);
    if (cl.Has("--profile")) std::printf("%s", engine.profile().ReportText().c_str());
    return status;
}

}  // namespace pg
