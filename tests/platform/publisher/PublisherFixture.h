#pragma once
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/publisher/HeadlessAdPresenter.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/Tessaly.h"
#include "support/EngineTest.h"
#include "support/TestPaths.h"

namespace pg::test {

// A folder of its own under the system's temporary folder, removed afterwards.
struct TempDir {
    TempDir() {
        static int counter = 0;
        path =
            (std::filesystem::temp_directory_path() /
             ("posegame-publisher-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// The local services behind the facade with a presenter that only the test closes.
class LocalServicesTest : public EngineTest {
protected:
    void Install(LocalPublisherConfig config = {}, const std::string& dataDir = "") {
        config.seed = 7;
        auto presenter =
            std::make_unique<HeadlessAdPresenter>(HeadlessAdPresenter::Policy::Manual, 1.0);
        screen = presenter.get();
        services = Tessaly::Install(
            *engine, std::make_unique<LocalPublisherServices>(config, engine->settings(), dataDir,
                                                              std::move(presenter)));
    }
    // A fresh engine whose stored settings (and so analytics) live in dataDir.
    void UseDataDir(const std::string& dataDir) {
        engine.reset();
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        desc.dataDir = dataDir;
        engine = std::make_unique<Engine>(desc);
    }
    // Real time passes in frames of a tenth of a second.
    void Advance(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 10.0)), 0.1f); }

    LocalPublisherServices* services = nullptr;
    HeadlessAdPresenter* screen = nullptr;
};

}  // namespace pg::test
