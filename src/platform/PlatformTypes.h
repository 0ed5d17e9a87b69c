#pragma once

namespace pg {

// Registers the engine layer's own component types by name.
void RegisterPlatformTypes();

}  // namespace pg
