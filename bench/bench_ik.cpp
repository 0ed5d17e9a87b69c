// Solve costs of the IK jobs alone and through their components on a live engine.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameTypes.h"
#include "platform/core/Core.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/CcdSolveJob.h"
#include "platform/ik/LimbIK.h"
#include "platform/ik/LimbSolveJob.h"

namespace pg {
namespace {

LimbSolveJob ArmJob() {
    LimbSolveJob job;
    job.root_ws = Vec3(0, 1.5f, 0);
    job.root_rot_ws = math::AngleAxis(-20.0f, Vec3(1, 0, 0));
    job.mid_rot_ws = math::AngleAxis(20.0f, Vec3(1, 0, 0));
    job.end_rot_ws = job.mid_rot_ws;
    job.mid_ws = job.root_ws + job.root_rot_ws * Vec3(0, -0.3f, 0);
    job.end_ws = job.mid_ws + job.mid_rot_ws * Vec3(0, -0.3f, 0);
    job.hinge_ls = glm::inverse(job.mid_rot_ws) * Vec3(1, 0, 0);
    job.bendNormal_ws = Vec3(1, 0, 0);
    job.target_ws = Vec3(0.2f, 1.1f, 0.25f);
    job.target_rot_ws = math::FromEuler(Vec3(20, 40, 10));
    job.rotationWeight = 0.5f;
    return job;
}

// Arg: the end bone's rotation weight in percent. At 100 the end takes the target's rotation,
// as the peer's SkeletonIK does by default; the game's feet and hands blend (50).
void BM_LimbSolveJob(benchmark::State& state) {
    LimbSolveJob job = ArmJob();
    job.rotationWeight = static_cast<float>(state.range(0)) / 100.0f;
    // The base position is kept apart so that the offset is added to it afresh, not piled onto the
    // last target.
    const Vec3 target = job.target_ws;
    float wobble = 0.0f;
    for (auto _ : state) {
        // Run leaves its inputs as they were, so only the target is set, as a caller would.
        job.target_ws.x = target.x + wobble;
        // The offset climbs by 0.001 until it passes 0.1, then restarts at 0, giving a cycle of
        // roughly a hundred targets that stays near the base position.
        wobble = wobble > 0.1f ? 0.0f : wobble + 1e-3f;
        benchmark::DoNotOptimize(job.Run());
        benchmark::DoNotOptimize(job.end_rot_out_ws);
    }
}
BENCHMARK(BM_LimbSolveJob)->ArgName("rotationWeight%")->Arg(50)->Arg(100);

// A world with a hips-chest-shoulder hierarchy above the arm, as in a character.
struct World {
    // Declared first so that the engine exists before the constructor body creates objects, and
    // outlives the raw pointers below it.
    Engine engine;
    Transform* target = nullptr;
    World() {
        GameObject* hips = GameObject::Create("Hips");
        GameObject* chest = GameObject::Create("Chest");
        chest->transform()->SetParent(hips->transform());
        chest->transform()->SetLocalPosition(Vec3(0, 0.4f, 0));
        Transform* parent = chest->transform();
        std::vector<Transform*> bones;
        // Every bone hangs from the one before and adds 15 degrees about X, so world rotations run
        // 15, 30, 45, 60, 75. The chain starts bent, which gives the limb a defined bend plane.
        for (const char* name : {"Shoulder", "UpperArm", "Forearm", "Hand", "Fingers"}) {
            GameObject* go = GameObject::Create(name);
            go->transform()->SetParent(parent, false);
            go->transform()->SetLocalPosition(Vec3(0.0f, -0.3f, 0.0f));
            go->transform()->SetLocalRotation(math::AngleAxis(15.0f, Vec3(1, 0, 0)));
            bones.push_back(go->transform());
            parent = go->transform();
        }
        target = GameObject::Create("Target")->transform();
        target->SetPosition(Vec3(0.3f, 0.0f, 0.3f));
        limb = hips->AddComponent<LimbIK>();
        limb->bone1 = bones[1];
        limb->bone2 = bones[2];
        limb->bone3 = bones[3];
        limb->target = target;
        // Bones and target are assigned before Initiate; keep that order for both solvers.
        limb->Initiate();
        ccd = hips->AddComponent<CCDIK>();
        // These bones overlap the limb's at UpperArm and Forearm. The benchmarks don't disturb
        // each other, because each builds its own World and calls one solver.
        ccd->bones = {{bones[0], 1.0f}, {bones[1], 1.0f}, {bones[2], 1.0f}};
        ccd->target = target;
        ccd->maxIterations = 2;
        // Zero leaves no distance that counts as close enough, so a solve isn't cut short and both
        // iterations are paid for.
        ccd->tolerance = 0.0f;
        ccd->fixTransforms = false;
        ccd->useRotationLimits = false;
        ccd->Initiate(hips->transform());
    }
    LimbIK* limb = nullptr;
    CCDIK* ccd = nullptr;
};

// No engine frame runs here: Solve is called directly, and moving the target transform is part of
// the measured time.
void BM_LimbIKComponent(benchmark::State& state) {
    World w;
    float wobble = 0.0f;
    for (auto _ : state) {
        w.target->SetPosition(Vec3(0.3f + wobble, 0.0f, 0.3f));
        wobble = wobble > 0.1f ? 0.0f : wobble + 1e-3f;
        w.limb->Solve();
    }
}
BENCHMARK(BM_LimbIKComponent);

void BM_CcdSolveJob3Bones2Iterations(benchmark::State& state) {
    std::vector<CcdJoint> input(3);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i].position_ws = Vec3(0.0f, 0.3f * static_cast<float>(i), 0.0f);
        input[i].rotation_ws = math::AngleAxis(10.0f * static_cast<float>(i), Vec3(1, 0, 0));
        // The first joint has no parent in the chain and gets the identity; this constructor takes
        // w first.
        input[i].parent_rot_ws = i ? input[i - 1].rotation_ws : Quat(1, 0, 0, 0);
    }
    std::vector<CcdJoint> joints(3);
    float wobble = 0.0f;
    for (auto _ : state) {
        // Run leaves its results in joints, so the starting pose is copied back before each solve.
        // Otherwise later iterations would start from an already solved chain. The copy is inside
        // the timing.
        joints = input;
        CcdSolveJob job;
        job.joints = joints;
        job.target_ws = Vec3(0.3f + wobble, 0.4f, 0.2f);
        wobble = wobble > 0.1f ? 0.0f : wobble + 1e-3f;
        job.maxIterations = 2;
        job.tolerance = 0.0f;
        benchmark::DoNotOptimize(job.Run());
        benchmark::DoNotOptimize(joints.data());
    }
}
BENCHMARK(BM_CcdSolveJob3Bones2Iterations);

void BM_CCDIKComponent3Bones2Iterations(benchmark::State& state) {
    World w;
    float wobble = 0.0f;
    for (auto _ : state) {
        w.target->SetPosition(Vec3(0.3f + wobble, 0.0f, 0.3f));
        wobble = wobble > 0.1f ? 0.0f : wobble + 1e-3f;
        w.ccd->Solve();
    }
}
BENCHMARK(BM_CCDIKComponent3Bones2Iterations);

}  // namespace
}  // namespace pg

int main(int argc, char** argv) {
    // Types are registered once here, before any benchmark builds a World, which is why this
    // program has its own main.
    pg::RegisterAllTypes();
    pg::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
