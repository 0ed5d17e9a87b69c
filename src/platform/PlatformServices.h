#pragma once

namespace pg {

// Declares the engine layer's own services, which every engine makes at start in one fixed
// order: physics, IK, audio, haptics. The app installs the others (rendering, publisher).
void RegisterPlatformServices();

}  // namespace pg
