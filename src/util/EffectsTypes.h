#pragma once

namespace pg {

// Registers the visual effect components by name for scene files.
void RegisterEffectsTypes();

}  // namespace pg
