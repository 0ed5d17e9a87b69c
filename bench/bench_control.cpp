// The per-frame cost of steering and the camera rig: 100 steered bodies (the three movers in
// turn, each with its controller) and a camera with controller, follower and lerper. The
// components' own hooks are timed, as the frame would call them, without the physics step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameTypes.h"
#include "control/CameraController.h"
#include "control/CameraFollower.h"
#include "control/InputController.h"
#include "control/PlayerMovement.h"
#include "control/SlidingPlayerMovement.h"
#include "control/TransformLerper.h"
#include "control/YRotationPlayerMovement.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace pg {
namespace {

// Times one steering world in two ways. BuildRig fills the live engine with bodies and a camera
// and returns borrowed component pointers sorted by the hook to call. One benchmark walks those
// lists itself; the other drops them and lets Engine::Frame drive the same world. Both create the
// Engine before the rig and run warm-up frames before writing through InputController::instance
// and starting the timer.
constexpr int kBodies = 100;

struct Rig {
    std::vector<Component*> perFrame;  // Update
    // For 100 bodies this holds 100 movers, then the follower and the lerper, called in that
    // order. perFrame holds 133 entries: 100 input controllers and the 33 PlayerMovement bodies.
    std::vector<Component*> perStep;   // FixedUpdate
};

Rig BuildRig() {
    Rig rig;
    GameObject* first = nullptr;
    for (int i = 0; i < kBodies; ++i) {
        GameObject* go = GameObject::Create("body" + std::to_string(i));
        // Lays the bodies on a 10 by 10 grid, 2 units apart: i = 37 gives column 7, row 3, hence
        // position (14, 0.5, 6).
        const int column = i % 10, row = i / 10;
        go->transform()->SetPosition(
            {static_cast<float>(column) * 2.0f, 0.5f, static_cast<float>(row) * 2.0f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        go->AddComponent<SphereCollider>();
        auto* input = go->AddComponent<InputController>();
        input->touchingScreen = true;  // every controller runs its drag update
        rig.perFrame.push_back(input);
        Component* mover = nullptr;
        if (i % 3 == 0) {
            mover = go->AddComponent<SlidingPlayerMovement>();
        } else if (i % 3 == 1) {
            mover = go->AddComponent<YRotationPlayerMovement>();
        } else {
            mover = go->AddComponent<PlayerMovement>();
            // This mover goes into both lists, so its Update and its FixedUpdate are both timed;
            // the other two kinds are timed through FixedUpdate alone.
            rig.perFrame.push_back(mover);
        }
        rig.perStep.push_back(mover);
        if (!first) first = go;
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 3, -6});
    auto* camera = cam->AddComponent<Camera>();
    auto* follower = cam->AddComponent<CameraFollower>();
    follower->target = first->transform();
    auto* lerper = cam->AddComponent<TransformLerper>();
    lerper->targets.resize(2);
    auto* controller = cam->AddComponent<CameraController>();
    controller->mainCamera = camera;
    controller->cameraFollower = follower;
    controller->transformLerper = lerper;
    controller->adjustFOV = true;
    rig.perStep.push_back(follower);
    rig.perStep.push_back(lerper);
    return rig;
}

void SteeringAndCameraRigPerFrame(benchmark::State& state) {
    // The benchmark library may call this function several times while it picks an iteration
    // count; the static initialiser makes registration happen on the first call alone.
    static bool registered = (RegisterAllTypes(), true);
    (void)registered;
    Log::SetStderrEnabled(false);
    Engine engine;
    Rig rig = BuildRig();
    // The press is followed by two frames before the move is queued, so the two events are never
    // queued together. The drag spans (60, 120) pixels.
    engine.input().Queue({PointerEvent::Kind::Down, {270, 300}});
    engine.RunFrames(2, 0.02f);
    engine.input().Queue({PointerEvent::Kind::Move, {330, 420}});
    engine.RunFrames(1, 0.02f);
    // Written after the warm-up frames, so nothing they do can replace the value before timing
    // starts.
    InputController::instance->inputValue.x = 0.4f;
    for (auto _ : state) {
        for (Component* c : rig.perFrame)
            c->Update();
        for (Component* c : rig.perStep)
            c->FixedUpdate();
    }
    state.SetLabel("100 steered bodies + camera rig, one frame and one physics step");
}
BENCHMARK(SteeringAndCameraRigPerFrame)->Unit(benchmark::kMicrosecond);

// The whole frame of the same world, physics included, for scale.
void SteeringWorldWholeFrame(benchmark::State& state) {
    static bool registered = (RegisterAllTypes(), true);
    (void)registered;
    Log::SetStderrEnabled(false);
    Engine engine;
    BuildRig();
    engine.RunFrames(2, 0.02f);
    InputController::instance->inputValue.x = 0.4f;
    for (auto _ : state)
        engine.Frame(0.02f);
}
BENCHMARK(SteeringWorldWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pg

BENCHMARK_MAIN();
