#pragma once

namespace pg {

// Registers this folder's component types by name for scene files.
void RegisterControlTypes();

}  // namespace pg
