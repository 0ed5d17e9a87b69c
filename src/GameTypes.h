#pragma once

namespace pg {

// Registers every component type of the engine layer and the game, so that scene files can
// name them. Safe to call more than once.
void RegisterAllTypes();

}  // namespace pg
