#pragma once
#include <string>
#include <vector>

namespace pg {

// One program as the backend builds it: a vertex and a fragment body behind the same defines.
struct GlProgramSource {
    const char* label;
    const char* defines;
    const char* vertex;
    const char* fragment;
};

// Shader sources of the GL backend. They are written in the common subset of GLSL 3.30 core
// and GLSL ES 3.00; only the first lines differ, so phones take the same bodies.
class GlShaders {
public:
    static std::string Prefix(bool gles);
    // The text handed to the GL compiler: version prefix, defines, body.
    static std::string Compose(bool gles, const char* defines, const char* body);
    // Every program the backend builds, in its order (lit, water, unlit, shadow, sky, ui,
    // blit).
    static const std::vector<GlProgramSource>& Programs();
    static const char* MeshVertex();
    static const char* LitFragment();  // standard and water (WATER defined)
    static const char* UnlitFragment();
    static const char* ShadowFragment();
    static const char* SkyVertex();
    static const char* SkyFragment();
    static const char* UiVertex();
    static const char* UiFragment();
    static const char* BlitVertex();
    static const char* BlitFragment();
};

}  // namespace pg
