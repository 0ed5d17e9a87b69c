#include "GameSetup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "flow/InitializationManager.h"
#include "platform/app/App.h"
#include "platform/app/CommandLine.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Locale.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "player/PoseSaver.h"
#include "tools/AutoplaySetup.h"
#include "tools/StoreShot.h"
#include "util/StringTable.h"

namespace pg {

namespace {

// `--level N`: this run starts at level N (kept as the player's level from then on), for
// testers and level designers. Exits with 2 on a malformed N.
int StartLevel(Engine&, const CommandLine& cl) {
    InitializationManager::startLevel = 0;
    if (!cl.Has("--level")) return 0;
    const std::string text = cl.Get("--level");
    bool digits = !text.empty() && text.size() <= 4 &&
                  text.find_first_not_of("0123456789") == std::string::npos;
    int level = digits ? std::stoi(text) : 0;
    if (level < 1) {
        std::fprintf(stderr, "posegame: --level takes a level number from 1 (got \"%s\")\n",
                     text.c_str());
        return 2;
    }
    InitializationManager::startLevel = level;
    return 0;
}

// `--os android|ios`: the phone system a desktop run stands in for (Android by default), so the
// menus that differ by system can be checked on one machine.
int ChooseSystem(Engine&, const CommandLine& cl) {
    Application::SetPlatform(RuntimePlatform::Android);
    if (!cl.Has("--os")) return 0;
    const std::string name = cl.Get("--os");
    if (name == "android") return 0;
    if (name == "ios") {
        Application::SetPlatform(RuntimePlatform::iOS);
        return 0;
    }
    std::fprintf(stderr, "posegame: --os takes android or ios (got \"%s\")\n", name.c_str());
    return 2;
}

// `--lang en|zh`: the texts' language over the device's, for tests and screenshots.
int ChooseLanguage(Engine& engine, const CommandLine& cl) {
    Locale::ClearOverride();
    if (cl.Has("--lang")) {
        const std::string name = cl.Get("--lang");
        const auto& known = StringTable::Languages();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::fprintf(stderr, "posegame: --lang takes en or zh (got \"%s\")\n", name.c_str());
            return 2;
        }
        Locale::SetOverride(name);
    }
    StringTable::Choose(engine.assetsRoot());
    return 0;
}

// --pose-copy NAME, then --pose-paste NAME and/or --pose-paste-targets NAME, at --pose-frame N
// (default 10).
int PoseTool(Engine& engine, const CommandLine& cl) {
    if (!cl.Has("--pose-copy")) {
        if (cl.Has("--pose-paste") || cl.Has("--pose-paste-targets")) {
            std::fprintf(stderr, "posegame: --pose-paste needs --pose-copy NAME\n");
            return 2;
        }
        return 0;
    }
    bool ok = true;
    long frame = cl.GetInt("--pose-frame", 10, &ok);
    if (!ok || frame < 1) {
        std::fprintf(stderr, "posegame: --pose-frame takes a whole number from 1\n");
        return 2;
    }
    PoseSaver::InstallTool(engine, frame, cl.Get("--pose-copy"), cl.Get("--pose-paste"),
                           cl.Get("--pose-paste-targets"));
    return 0;
}

// --caption TEXT and --icon shape the --screenshot for the store: a caption band over the
// frame, or the scene alone with no UI (an app icon at a square --width and --height).
int StoreOptions(Engine& engine, const CommandLine& cl) {
    RenderService::drawUi = true;
    WindowRunner::screenshotFilter = nullptr;
    if (!cl.Has("--screenshot")) {
        if (cl.Has("--caption") || cl.Has("--icon")) {
            std::fprintf(stderr, "posegame: --caption and --icon need --screenshot FILE\n");
            return 2;
        }
        return 0;
    }
    if (cl.Has("--icon")) {
        if (cl.Has("--caption")) {
            std::fprintf(stderr, "posegame: an --icon has no --caption\n");
            return 2;
        }
        RenderService::drawUi = false;
        return 0;
    }
    if (!cl.Has("--caption")) return 0;
    const std::string text = cl.Get("--caption");
    if (text.find_first_not_of(' ') == std::string::npos) {
        std::fprintf(stderr, "posegame: --caption takes a line of text\n");
        return 2;
    }
    const std::string font = engine.assetsRoot() + "/" + Font::kDefaultPath;
    WindowRunner::screenshotFilter = [text, font](std::vector<uint8_t>& rgb, int width, int height,
                                                  std::string& error) {
        return StoreShot::Caption(rgb, width, height, text, font, error);
    };
    return 0;
}

// --player-eye [--reaction S] [--finger-speed PX] [--eye-margins]: 2 with a message on a bad
// value or an option without --player-eye.
int ReadPlayerEye(const CommandLine& cl, AutoplaySetup::Request& request) {
    const bool eye = cl.Has("--player-eye");
    if (!eye) {
        if (cl.Has("--reaction") || cl.Has("--finger-speed") || cl.Has("--eye-margins")) {
            std::fprintf(stderr,
                         "posegame: --reaction, --finger-speed and --eye-margins need "
                         "--player-eye\n");
            return 2;
        }
        return 0;
    }
    PlayerEye::Options options;
    bool ok = true;
    options.reaction = static_cast<float>(cl.GetDouble("--reaction", options.reaction, &ok));
    if (!ok || options.reaction < 0.0f || options.reaction > 5.0f) {
        std::fprintf(stderr, "posegame: --reaction takes seconds from 0 to 5\n");
        return 2;
    }
    options.fingerSpeed =
        static_cast<float>(cl.GetDouble("--finger-speed", options.fingerSpeed, &ok));
    if (!ok || options.fingerSpeed <= 0.0f || options.fingerSpeed > 1e6f) {
        std::fprintf(stderr, "posegame: --finger-speed takes px/s above 0 (up to 10^6)\n");
        return 2;
    }
    request.playerEye = options;
    request.margins = cl.Has("--eye-margins");
    return 0;
}

// --autoplay [--levels A-B] [--sloppy] [--player-eye ...] plays the levels and ends the
// program.
int RunAutoplay(Engine& engine, const CommandLine& cl) {
    if (!cl.Has("--autoplay")) {
        if (cl.Has("--sloppy") || cl.Has("--level-table") || cl.Has("--levels") ||
            cl.Has("--player-eye") || cl.Has("--consent")) {
            std::fprintf(stderr,
                         "posegame: --levels, --sloppy, --level-table, --player-eye and "
                         "--consent need --autoplay\n");
            return 2;
        }
        return 0;
    }
    AutoplaySetup::Request request;
    if (cl.Has("--levels")) request.levels = cl.Get("--levels");
    request.sloppy = cl.Has("--sloppy");
    request.levelTable = cl.Has("--level-table");
    if (int status = ReadPlayerEye(cl, request); status != 0) return status;
    request.forceBalancing = !cl.Has("--cohort");
    if (cl.Has("--consent")) {
        const std::string answer = cl.Get("--consent");
        if (answer != "accept" && answer != "decline") {
            std::fprintf(stderr, "posegame: --consent takes accept or decline\n");
            return 2;
        }
        request.consent = answer == "accept";
    }
    request.afterFrame = &App::PresentFrame;
    // With --screenshot and --frames the picture is of the autoplay's frame N (the README's
    // shots of play that a script of pointer events could not pose).
    if (cl.Has("--screenshot") && cl.Has("--frames")) {
        bool ok = true;
        long at = cl.GetInt("--frames", 1, &ok);
        std::string path = cl.Get("--screenshot");
        auto frame = std::make_shared<long>(0);
        request.afterFrame = [at, path, frame] {
            if (++*frame == at) {
                std::string error;
                if (!WindowRunner::WriteScreenshot(path, Screen::width(), Screen::height(), error))
                    std::fprintf(stderr, "posegame: %s\n", error.c_str());
            }
            App::PresentFrame();
        };
        int status = AutoplaySetup::Run(engine, request);
        // The result card comes in over the frames after the autoplay's verdict: up to ten
        // seconds more run on without input, so a picture can show it.
        constexpr long kRunOn = 600;
        for (long extra = 0; *frame < at && extra < kRunOn; ++extra) {
            engine.Frame(Time::kSimulatedFrameSeconds);
            request.afterFrame();
        }
        if (*frame < at) {
            std::fprintf(stderr,
                         "posegame: the autoplay ended at frame %ld, before --frames %ld: no "
                         "screenshot written\n",
                         *frame, at);
            if (status == 0) status = 1;
        }
        App::ExitAfterSetup(status);
        return 0;
    }
    App::ExitAfterSetup(AutoplaySetup::Run(engine, request));
    return 0;
}

}  // namespace

void GameSetup::RegisterCommandLine() {
    CommandLine::DeclareOption("--pose-copy", "NAME",
                               "pose tool: copy the pose of character NAME at --pose-frame");
    CommandLine::DeclareOption("--pose-paste", "NAME", "pose tool: paste it onto character NAME");
    CommandLine::DeclareOption("--pose-paste-targets", "NAME",
                               "pose tool: paste it as the handle goals of character NAME");
    CommandLine::DeclareOption("--pose-frame", "N", "pose tool: the frame it acts at (default 10)");
    CommandLine::DeclareFlag("--player-eye",
                             "with --autoplay: steer the courses from what the screen shows");
    CommandLine::DeclareOption("--reaction", "S",
                               "with --player-eye: seconds from a frame to the finger (0.25)");
    CommandLine::DeclareOption("--finger-speed", "PX",
                               "with --player-eye: the finger's top speed in px/s (3000)");
    CommandLine::DeclareFlag("--eye-margins",
                             "with --player-eye: a table of how much later each course could "
                             "be steered");
    CommandLine::DeclareOption("--consent", "accept|decline",
                               "with --autoplay: answer the consent banner at start-up");
    CommandLine::DeclareOption(
        "--caption", "TEXT", "with --screenshot: a caption band over the top, the frame under it");
    CommandLine::DeclareFlag("--icon", "with --screenshot: the scene alone, no UI (an app icon)");
    CommandLine::DeclareOption("--os", "android|ios",
                               "the phone system a desktop run stands in for (android)");
    App::AddSetupHook(StartLevel);
    CommandLine::DeclareOption("--lang", "en|zh",
                               "the texts' language (default: the device's, else English)");
    App::AddSetupHook(ChooseSystem);
    App::AddSetupHook(ChooseLanguage);
    App::AddSetupHook(PoseTool);
    App::AddSetupHook(StoreOptions);
    App::AddSetupHook(RunAutoplay);
    App::KeepDataInMemoryWith("--autoplay");
}

}  // namespace pg
