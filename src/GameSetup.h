#pragma once

namespace pg {

// The game's own command-line options and the set-up hooks that hand them to the components:
// the one place where the game meets the app shell.
class GameSetup {
public:
    // Before App::Main: declares the options and adds the hooks, in the order they run.
    static void RegisterCommandLine();
};

}  // namespace pg
