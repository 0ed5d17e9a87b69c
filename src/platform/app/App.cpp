/*
 * Turns a command line into one run of the program and returns its exit status. Main parses the
 * options, settles the data folder and the seed, opens a window if one is needed, then builds the
 * engine and gives it a renderer. Publisher services are installed next, followed by the
 * registered hooks, which may end the run themselves; otherwise the first scene loads and a window
 * or headless runner takes over. The hooks, the in-memory options and the requested exit status
 * are static state that Main reads as it goes, so hooks and options must be registered before it
 * is called.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AssetChecker.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/InputScript.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/ProjectSettings.h"
#include "platform/publisher/PublisherSetup.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace pg {

namespace {
// "60,300,600": positive frame numbers, comma-separated.
bool ParseFrameList(const std::string& text, std::vector<long>& out) {
    // Each pass takes the text up to the next comma: "60,300" gives 60 and moves start to 3, then
    // gives 300 and moves start to 7, past the length of 6, which ends the loop.
    size_t start = 0;
    // The test is <= so that a trailing comma still makes a pass: "60," leaves start at 3, the
    // length, and the empty item is refused. Empty text fails the same way.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        char* stop = nullptr;
        long v = std::strtol(item.c_str(), &stop, 10);
        // strtol stops at the first character it cannot use, so "60x" leaves stop on the x and is
        // refused. Numbers read before a bad item stay in out, so a caller must ignore out on
        // false.
        if (item.empty() || *stop != '\0' || v <= 0) return false;
        out.push_back(v);
        start = end + 1;
    }
    return !out.empty();
}

// A function-local static is built on first use, so a hook can be registered from another file's
// static initialiser. Hooks run in the order they were added.
std::vector<App::SetupHook>& Hooks() {
    static std::vector<App::SetupHook> hooks;
    return hooks;
}

std::vector<std::string>& InMemoryDataOptions() {
    static std::vector<std::string> options;
    return options;
}

std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("PoseStudio", "posegame");
    // SDL returns null when it has no folder to offer, which becomes an empty string here. The
    // path is copied before SDL's buffer is freed.
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    return dir;
}
}  // namespace

// -1 means no hook asked to end the program; 0 cannot serve for that because it is a valid exit
// status.
int App::exitAfterSetup_ = -1;
Window* App::setupWindow_ = nullptr;

void App::AddSetupHook(SetupHook hook) {
    Hooks().push_back(std::move(hook));
}

void App::KeepDataInMemoryWith(const std::string& option) {
    InMemoryDataOptions().push_back(option);
}

namespace {

// The system's languages, most wanted first; in the browser build the page's.
std::vector<std::string> SystemLanguages() {
    std::vector<std::string> out;
#ifdef __EMSCRIPTEN__
    out = WebPage::Languages();
#else
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // SDL ends the array with an entry whose language is null. The country may be null too: "en"
    // with "US" becomes "en-US", and "en" without a country stays "en".
    for (const SDL_Locale* l = list; l->language; ++l)
        out.push_back(l->country ? std::string(l->language) + "-" + l->country : l->language);
    SDL_free(list);
#endif
    return out;
}

}  // namespace

void App::ExitAfterSetup(int status) {
    exitAfterSetup_ = status;
}

void App::PresentFrame() {
    // Null outside the hook phase and in a headless run, so a call at such a time does nothing.
    if (!setupWindow_) return;
    // Keeps the window answering the window system; the hook owns the program's input.
    SDL_PumpEvents();
    // Pumped events are thrown away; otherwise they would pile up and reach whoever polls the
    // queue next.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setupWindow_->Swap();
}

// desc is a copy, so forcing headless and clearing the data folder affects this check only. A
// settings error does not end the check as it ends Main: it is collected and listed with the asset
// errors.
int App::CheckAssets(EngineDesc desc) {
    desc.headless = true;
    desc.dataDir.clear();
    std::vector<std::string> errors;
    ProjectSettings::Load(desc.assetsRoot, errors);
    Engine engine(desc);
    // The null backend gives the engine its render service without a window or GL context, neither
    // of which exists at this point.
    engine.AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
    AssetChecker checker(engine);
    for (const auto& e : checker.Run())
        errors.push_back(e);
    for (const auto& e : errors)
        std::printf("%s\n", e.c_str());
    std::printf("checked %d asset files: %zu error%s\n", checker.filesChecked(), errors.size(),
                errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

int App::Main(int argc, char** argv, const std::string& defaultAssets) {
    // Taken before any other work, so the start time handed to the window runner covers parsing,
    // opening the window and setup.
    const auto launched = std::chrono::steady_clock::now();
    // Parse rejects names it does not know, so these options have to be declared before it runs.
    CommandLine::DeclareOption("--scene-file", "PATH", "start from this scene file");
    CommandLine::DeclareOption(PublisherSetup::kOption, "\"key=value,...\"",
                               "publisher settings over assets/publisher.json");
    CommandLine cl;
    std::string error;
    if (!cl.Parse(argc, argv, error)) {
        std::fprintf(stderr, "posegame: %s (posegame --help lists the options)\n", error.c_str());
        return 2;
    }
    // Tested after Parse, so an unknown option beside --help still ends with status 2.
    if (cl.Has("--help")) {
        std::printf("%s", CommandLine::Usage().c_str());
        return 0;
    }
    // A screenshot needs GL, so it opens a (hidden) window even beside --headless.
    bool screenshot = cl.Has("--screenshot");
    bool headless = cl.Has("--headless");
    bool windowed = !headless || screenshot;
    if (cl.Has("--log")) {
        auto sink = std::make_unique<FileLogSink>(cl.Get("--log"));
        // Tested while the sink is still held here: the move below hands ownership to Log and
        // leaves this pointer empty.
        if (!sink->IsOpen()) {
            std::fprintf(stderr, "posegame: cannot write the log file %s\n",
                         cl.Get("--log").c_str());
            return 2;
        }
        Log::AddSink(std::move(sink));
    }

    EngineDesc desc;
    desc.assetsRoot = cl.Get("--assets", defaultAssets);
    desc.headless = headless;
    bool inMemory = headless;
    for (const auto& option : InMemoryDataOptions())
        inMemory = inMemory || cl.Has(option);
    // An explicit --data wins over everything. Without it, headless runs and runs with a
    // registered in-memory option get an empty folder, and the rest ask SDL for the player's own.
    desc.dataDir = cl.Has("--data") ? cl.Get("--data") : (inMemory ? "" : DefaultDataDir());
    // A seed given by hand beats the fixed screenshot seed; with neither, desc keeps the seed
    // setting it was created with.
    if (cl.Has("--seed")) {
        desc.seed = std::strtoull(cl.Get("--seed").c_str(), nullptr, 10);
    } else if (screenshot) {
        // A picture taken twice must be the same picture.
        desc.seed = Random::kDefaultSeed;
    }
    // Both modes return here, before a window is opened or a hook runs, so neither needs a
    // display.
    if (cl.Has("--analytics-report")) return PublisherSetup::PrintAnalyticsReport(desc.dataDir);
    if (cl.Has("--check-assets")) return CheckAssets(desc);

    Locale::SetPreferred(SystemLanguages());
    std::vector<std::string> errors;
    if (!ProjectSettings::Load(desc.assetsRoot, errors)) {
        for (const auto& e : errors)
            std::fprintf(stderr, "posegame: %s\n", e.c_str());
        return 1;
    }

    bool ok = true;
    long width = cl.GetInt("--width", Screen::kDefaultWidth, &ok);
    long height = cl.GetInt("--height", Screen::kDefaultHeight, &ok);
    if (!ok || width <= 0 || height <= 0) {
        std::fprintf(stderr, "posegame: --width and --height take positive whole numbers\n");
        return 2;
    }

    if (cl.Has("--safe-insets")) {
        Screen::Insets insets;
        if (!Screen::ParseInsets(cl.Get("--safe-insets").c_str(), insets)) {
            std::fprintf(stderr, "posegame: --safe-insets takes four pixel counts, T,R,B,L\n");
            return 2;
        }
        Screen::PinSafeInsets(insets);
    }
    if (cl.Has("--pixel-ratio")) Screen::PinPixelRatio(float(cl.GetDouble("--pixel-ratio", 1.0)));

    // The window (and its GL context) outlives the engine, whose renderer frees GL objects.
    Window window;
    if (windowed) {
        WindowDesc wd;
        wd.width = static_cast<int>(width);
        wd.height = static_cast<int>(height);
        wd.hidden = screenshot;
        wd.vsync = !screenshot;
        if (!window.Open(wd, error)) {
            std::fprintf(stderr, "posegame: %s (use --headless to run without a window)\n",
                         error.c_str());
            return 1;
        }
        // The drawable is measured instead of reusing the requested size, since on a high-density
        // display it can have more pixels than the window has points.
        int dw, dh;
        window.DrawableSize(dw, dh);
        Screen::SetSize(dw, dh);
        window.PublishScreenMetrics();
        Application::SetUrlOpener(
            [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    } else {
        Screen::SetSize(static_cast<int>(width), static_cast<int>(height));
    }

    Engine engine(desc);
    Log::Info("random seed " + std::to_string(engine.random().seed()) + " (--seed replays it)");
    engine.profile().SetEnabled(cl.Has("--profile"));
    RenderService* render = nullptr;
    if (windowed) {
        // A constructor has no result to return, so failed shaders are reported through this flag,
        // which is read before the renderer is used.
        bool built = true;
        render = engine.AddService(std::make_unique<RenderService>(
            std::make_unique<GlRenderBackend>(window.gles(), &built)));
        if (!built) {
            std::fprintf(stderr, "posegame: the renderer's shaders do not build (see the log)\n");
            return 1;
        }
    } else {
        render = engine.AddService(
            std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
    }
    if (cl.Has("--render-scale")) {
        std::string scale = cl.Get("--render-scale");
        // For "auto" this parse fails and clears ok, which does no harm because the word is tested
        // first. For 0.5, ok stays true and the range test decides; "nan" fails the comparisons
        // and is refused.
        double value = cl.GetDouble("--render-scale", 1.0, &ok);
        if (scale == "auto") {
            render->renderScale().SetAutomatic();
        } else if (ok && value >= RenderScale::kMin && value <= RenderScale::kMax) {
            render->renderScale().SetFixed(static_cast<float>(value));
        } else {
            std::fprintf(stderr, "posegame: --render-scale takes auto or 0.35 to 1\n");
            return 2;
        }
    }
    PublisherSetup::Options publisher;
    if (cl.Has(PublisherSetup::kOption)) publisher.overrides = cl.Get(PublisherSetup::kOption);
    if (cl.Has("--cohort")) publisher.cohort = cl.Get("--cohort");
    publisher.screenshot = screenshot;
    if (int status = PublisherSetup::Install(engine, publisher); status != 0) return status;
    // Points at a local of Main, so it has to be cleared on each way out of the hook loop, or
    // PresentFrame could later use a window that is gone.
    setupWindow_ = windowed ? &window : nullptr;
    for (auto& hook : Hooks()) {
        if (int status = hook(engine, cl); status != 0) {
            setupWindow_ = nullptr;
            return status;
        }
    }
    setupWindow_ = nullptr;
    if (exitAfterSetup_ >= 0) {
        // The hook ran the frames itself (the autoplay); they were profiled all the same.
        if (cl.Has("--profile")) std::printf("%s", engine.profile().ReportText().c_str());
        return exitAfterSetup_;
    }

    // Loaded even when --scene-file picks the first scene, so a broken build list stops that run
    // too.
    if (!engine.scenes().LoadBuildList()) {
        std::fprintf(stderr, "posegame: the build list does not load\n");
        for (const auto& e : engine.scenes().lastErrors())
            std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }
    int first = static_cast<int>(cl.GetInt("--scene", 0));
    // --scene-file takes precedence and --scene is then ignored; with neither, scene 0 of the
    // build list loads.
    Scene* firstScene = cl.Has("--scene-file") ? engine.scenes().LoadSceneFile(
                                                     cl.Get("--scene-file"), LoadSceneMode::Single)
                                               : engine.scenes().LoadSceneNow(first);
    if (!firstScene) {
        std::fprintf(stderr, "posegame: the first scene does not load\n");
        for (const auto& e : engine.scenes().lastErrors())
            std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }

    InputScript script;
    if (cl.Has("--input") && !script.Load(cl.Get("--input"), error)) {
        std::fprintf(stderr, "posegame: %s\n", error.c_str());
        return 2;
    }
    // -2 stands for "not given". Parse accepts only 1 to 10^9 for --frames, so neither -2 nor the
    // -1 below can come from the user. -1 means a window run with no set number of frames.
    long frames = cl.GetInt("--frames", -2, &ok);
    if (!ok) {
        std::fprintf(stderr, "posegame: --frames takes a whole number\n");
        return 2;
    }
    if (frames == -2 && windowed) frames = screenshot ? 1 : -1;
    if (frames == -2) {
        double seconds = cl.GetDouble("--seconds", 10.0, &ok);
        if (!ok) {
            std::fprintf(stderr, "posegame: --seconds takes a number\n");
            return 2;
        }
        // Rounded to the nearest frame, because the division can land just below a whole number
        // and a plain cast would lose a frame. At 1/60 s a frame, the default 10 s gives 600.
        frames = std::lround(seconds / HeadlessRunner::kFrameSeconds);
    }
    int status = 0;
    if (windowed) {
        WindowRunOptions options;
        options.frames = frames;
        // Real frame times would make the picture depend on the machine's speed, so a fixed step
        // is needed beside the fixed seed.
        options.fixedStep = screenshot;
        options.screenshot = cl.Get("--screenshot");
        // A run of a set number of frames is scripted: with no window manager to hand focus
        // back (a test's Xvfb with several windows), pausing there would wait for ever.
        options.pauseOnFocusLoss = !screenshot && frames < 0;
        options.script = &script;
        options.launched = launched;
        WindowRunner runner(engine, window);
        status = runner.Run(options);
    } else {
        // The script is moved into the runner and must not be used here afterwards.
        HeadlessRunner runner(engine, std::move(script));
        if (cl.Has("--hash-frames")) {
            std::vector<long> at;
            if (!ParseFrameList(cl.Get("--hash-frames"), at)) {
                std::fprintf(stderr,
                             "posegame: --hash-frames takes frame numbers such as 60,300,600\n");
                return 2;
            }
            runner.HashAt(std::move(at));
        }
        status = runner.Run(frames);
    }
    if (cl.Has("--profile")) std::printf("%s", engine.profile().ReportText().c_str());
    return status;
}

}  // namespace pg
