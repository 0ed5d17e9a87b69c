#pragma once

namespace pg {

// Registers the engine layer's own component types by name, and its built-in services.
void RegisterPlatformTypes();

}  // namespace pg
