#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "control/InputController.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/InputScript.h"
#include "platform/core/Core.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

const std::string kData = std::string(pg::test::TestDataPath()) + "/control/";

struct RunResult {
    Vec3 atFrame80;
    Vec3 end;
};

// The scripted drag steers a sliding runner of a scene file of its own, in a fresh engine.
RunResult SteeredRun() {
    ScopedMemoryLog log;
    EngineDesc desc;
    desc.assetsRoot = pg::test::AssetsPath();
    Engine engine(desc);
    std::ifstream file(kData + "SlidingRun.json");
    std::stringstream text;
    text << file.rdbuf();
    Scene* scene = engine.scenes().LoadSceneText("SlidingRun.json", text.str());
    EXPECT_NE(scene, nullptr);
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Load(kData + "SlidingRun.input", error)) << error;
    HeadlessRunner runner(engine, std::move(script));
    RunResult r;
    EXPECT_EQ(runner.Run(80), 0);
    r.atFrame80 = GameObject::Find("Runner")->transform()->position();
    EXPECT_EQ(runner.Run(220), 0);
    r.end = GameObject::Find("Runner")->transform()->position();
    EXPECT_FALSE(InputController::instance->touchingScreen);
    EXPECT_EQ(log->Count("CameraFollower couldn't find the Target"), 0);
    // The camera pivot followed the runner by its tag.
    Vec3 pivot = GameObject::Find("Camera Pivot")->transform()->position();
    EXPECT_NEAR(pivot.x, r.end.x, 0.05f);
    return r;
}

TEST(SteeringRun, AScriptedDragPutsTheSlidingRunnerOnItsLaneTheSameWayEveryTime) {
    RunResult first = SteeredRun();
    // 135 px right of the press on a 270 px half width: lane 0.5; then 108 px: lane 0.4.
    EXPECT_NEAR(first.atFrame80.x, 0.5f, 0.01f);
    EXPECT_NEAR(first.end.x, 0.4f, 0.01f);
    EXPECT_NEAR(first.end.y, 1.0f, 1e-3f);
    // Five seconds at up to 15 units a second, easing up from rest.
    EXPECT_GT(first.end.z, 70.0f);
    EXPECT_LT(first.end.z, 76.0f);

    RunResult second = SteeredRun();
    EXPECT_EQ(second.atFrame80, first.atFrame80);
    EXPECT_EQ(second.end, first.end);
}

}  // namespace
}  // namespace pg::test
