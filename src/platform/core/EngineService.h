#pragma once

namespace pg {

class Scene;

// An engine service (physics, IK, rendering, audio, input backends...) joins the frame at
// the stages it needs. Services run in the order they were added: the engine layer's own
// first (made at engine start, see Engine::SetBuiltInServices), then those the app installs.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual const char* serviceName() const = 0;
    // Stage 1: read the device (or the script) before anything else runs.
    virtual void PollInput() {}
    // Right after input and scene loads, before any Start: pointer events to the UI.
    virtual void DispatchUiEvents() {}
    // Stage 3, once per fixed step, after every FixedUpdate: the physics step and its callbacks.
    virtual void FixedStep(float dt) { (void)dt; }
    // Stage 5, "after late update": the IK solvers.
    virtual void AfterLateUpdate() {}
    // Stage 6: cameras, then canvases.
    virtual void Render() {}
    // Stage 7, after end-of-frame routines and before destruction.
    virtual void EndFrame() {}
    // Before the objects of a scene are removed by a load or an unload.
    virtual void BeforeSceneUnload(Scene& scene) { (void)scene; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
};

}  // namespace pg
