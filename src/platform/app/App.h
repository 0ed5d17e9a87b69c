#pragma once
#include <functional>
#include <string>

namespace pg {

class CommandLine;
class Engine;
struct EngineDesc;
class Window;

// The program: reads the command line, sets up the engine and its services, loads the first
// scene of the build list and runs frames, headless or in a window.
class App {
public:
    static int Main(int argc, char** argv, const std::string& defaultAssets);

    // Lets a layer above (render, audio, the game) add its services and options. Runs after
    // the engine exists and before the first scene loads; a non-zero result ends the program.
    using SetupHook = std::function<int(Engine&, const CommandLine&)>;
    static void AddSetupHook(SetupHook hook);
    // Runs given this option (a tool such as the autoplay) keep their stored settings in
    // memory unless --data names a folder, so they neither read nor change the player's own.
    static void KeepDataInMemoryWith(const std::string& option);
    // A hook that ran the program itself (a tool such as the autoplay) ends it with `status`
    // once the hooks are done, without loading the first scene.
    static void ExitAfterSetup(int status);
    // Shows the frame just run, for a hook that runs frames itself in a window; does nothing
    // headless. Without it the driver keeps every frame's work (and what it frees) pending.
    static void PresentFrame();

private:
    // --check-assets: every scene, template, material and animation through the strict
    // loaders; prints each error and exits non-zero on any.
    static int CheckAssets(EngineDesc desc);
    static int exitAfterSetup_;
    static Window* setupWindow_;  // the open window while the hooks run
};

}  // namespace pg
