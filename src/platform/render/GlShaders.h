#pragma once
#include <string>

namespace pg {

// Shader sources of the GL backend. They are written in the common subset of GLSL 3.30 core
// and GLSL ES 3.00; only the first lines differ, so phones take the same bodies.
class GlShaders {
public:
    static std::string Prefix(bool gles);
    static const char* MeshVertex();
    static const char* LitFragment();  // standard and water (WATER defined)
    static const char* UnlitFragment();
    static const char* ShadowFragment();
    static const char* SkyVertex();
    static const char* SkyFragment();
    static const char* UiVertex();
    static const char* UiFragment();
};

}  // namespace pg
