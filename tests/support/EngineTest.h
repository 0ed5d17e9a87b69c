#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "support/TestPaths.h"

namespace pg::test {

// A fresh engine over the game's assets for each test, with the log captured in memory.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        engine = std::make_unique<Engine>(desc);
    }
    void TearDown() override { engine.reset(); }

    // Loads a scene from JSON text (additively, so several can stack) and fails the test
    // with the loader's errors when it does not load.
    Scene* LoadScene(const std::string& json, const std::string& name = "test.json") {
        Scene* scene = engine->scenes().LoadSceneText(name, json, LoadSceneMode::Additive);
        if (!scene) {
            std::string all;
            for (const auto& e : engine->scenes().lastErrors())
                all += e + "\n";
            ADD_FAILURE() << "scene did not load:\n" << all;
        }
        return scene;
    }
    void RunFrames(int n, float dt = 1.0f / 60.0f) { engine->RunFrames(n, dt); }

    ScopedMemoryLog log;
    std::unique_ptr<Engine> engine;
};

}  // namespace pg::test
