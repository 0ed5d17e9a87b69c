// The heaviest level played headless by the autoplay: two characters posed by dragging, then
// riding a moving course as two ragdolls on one board. Prints the median and 99th-percentile CPU
// time per frame, the time from start-up to the first interactive frame and the peak resident
// memory.
//   bench_level [--assets DIR] [--level N] [--characters N] [--width W] [--profile]
// --characters plays a level made here with N copies of level 1's character side by side, in
// a copy of the assets, to show what each added character costs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameTypes.h"
#include "platform/core/Core.h"
#include "platform/core/ProjectSettings.h"
#include "platform/publisher/PublisherSetup.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "tools/Autoplay.h"

namespace {

long PeakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(std::lround(p * (v.size() - 1))));
    return v[i];
}

// A copy of the assets whose only level holds `count` copies of level 1's character.
std::string MakeCrowdAssets(const std::string& assets, int count) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() /
                    ("pg-bench-crowd-" + std::to_string(count) + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::copy(assets, root, fs::copy_options::recursive);
    nlohmann::json level;
    std::ifstream(root / "scenes/levels/Level01.json") >> level;
    nlohmann::json objects = nlohmann::json::array();
    nlohmann::json character;
    for (const auto& o : level["objects"]) {
        if (o.value("id", "") == "player1") {
            character = o;
        } else {
            objects.push_back(o);
        }
    }
    for (int i = 0; i < count; ++i) {
        nlohmann::json c = character;
        float x = 1.2f * (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1));
        c["id"] = "player" + std::to_string(i + 1);
        c["name"] = "Player " + std::to_string(i + 1);
        c["position"] = {x, 0.0f, 0.0f};
        c["overrides"]["pc"]["fields"]["rootHandle"]["defaultLocalPosition"] = {x, 0.0f, 0.0f};
        objects.push_back(c);
    }
    level["objects"] = objects;
    std::ofstream(root / "scenes/levels/Crowd.json") << level.dump(1);
    nlohmann::json build = {
        {"scenes",
         {"scenes/Initialization.json", "scenes/Game Scene.json", "scenes/levels/Crowd.json"}}};
    std::ofstream(root / "build.json") << build.dump(2);
    return root.string();
}

}  // namespace

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const auto launched = Clock::now();
    std::string assets = POSEGAME_ASSETS;
    // Level 20, a pair riding a course after a prompt, measured the dearest frames of all.
    int level = 20;
    int characters = 0;
    int width = pg::Screen::kDefaultWidth;
    bool profile = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--profile")) profile = true;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--assets")) assets = argv[i + 1];
        if (!std::strcmp(argv[i], "--level")) level = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--characters")) characters = std::atoi(argv[i + 1]);
        // A wide screen keeps a crowd in view, so its poses can be finished.
        if (!std::strcmp(argv[i], "--width")) width = std::max(1, std::atoi(argv[i + 1]));
    }
    std::string crowd;
    if (characters > 0) {
        assets = crowd = MakeCrowdAssets(assets, characters);
        level = 1;
    }

    pg::RegisterAllTypes();
    pg::Log::SetStderrEnabled(false);
    std::vector<std::string> errors;
    if (!pg::ProjectSettings::Load(assets, errors)) {
        for (const auto& e : errors)
            std::fprintf(stderr, "bench_level: %s\n", e.c_str());
        return 1;
    }
    pg::Screen::SetSize(width, pg::Screen::kDefaultHeight);
    pg::EngineDesc desc;
    desc.assetsRoot = assets;
    desc.headless = true;
    pg::Engine engine(desc);
    engine.profile().SetEnabled(profile);
    engine.AddService(
        std::make_unique<pg::RenderService>(std::make_unique<pg::NullRenderBackend>()));
    if (pg::PublisherSetup::Install(engine, {}) != 0) return 1;
    if (!engine.scenes().LoadBuildList()) {
        std::fprintf(stderr, "bench_level: the build list does not load\n");
        return 1;
    }

    std::vector<double> frames;
    double startup = -1.0;
    pg::Autoplay::Options options;
    options.onFrame = [&](double s) { frames.push_back(s); };
    options.onInteractive = [&] {
        if (startup < 0.0) startup = std::chrono::duration<double>(Clock::now() - launched).count();
    };
    pg::Autoplay autoplay(engine, options);
    pg::Autoplay::Result r = autoplay.PlayLevel(level);
    std::printf("%s\n", r.Line().c_str());
    std::printf("frames: %zu\n", frames.size());
    std::printf("frame CPU time: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                Percentile(frames, 0.5) * 1e3, Percentile(frames, 0.99) * 1e3,
                Percentile(frames, 1.0) * 1e3);
    std::printf("start-up to the first interactive frame: %.1f ms\n", startup * 1e3);
    std::printf("peak memory (VmHWM): %.1f MB\n", PeakRssKb() / 1024.0);
    if (profile) std::printf("%s", engine.profile().ReportText().c_str());
    if (!crowd.empty()) std::filesystem::remove_all(crowd);
    return r.won ? 0 : 1;
}
