/*
 * Supplies the GLSL text for a forward renderer's mesh, shadow, sky, UI and final copy passes. A
 * table pairs vertex and fragment bodies, and each body becomes compilable once the version prefix
 * and the pair's defines are put in front of it. The mesh programs share one vertex body, so a
 * change to its uniforms, attributes or outputs reaches the lit, water, unlit and shadow programs
 * together. Nothing here calls GL; the table is the sole state, built on first use and constant
 * afterwards.
 */
#include "platform/render/GlShaders.h"

namespace pg {

std::string GlShaders::Prefix(bool gles) {
    // GLSL ES gives fragment shaders no default precision for float, nor any for sampler2DShadow,
    // so without these two lines the lit body would not compile there. Desktop core needs neither.
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

std::string GlShaders::Compose(bool gles, const char* defines, const char* body) {
    // The order matters: #version must precede all other code, and the defines must come before
    // the #ifdef tests in the body. No separator is added, so a defines string has to end its own
    // lines.
    return Prefix(gles) + defines + body;
}

const std::vector<GlProgramSource>& GlShaders::Programs() {
    // Water reuses the lit pair and differs by its define alone, which switches both stages
    // together. The entries point at string literals, so the pointers stay valid for the whole
    // run.
    static const std::vector<GlProgramSource> programs = {
        {"lit", "", MeshVertex(), LitFragment()},
        {"water", "#define WATER 1\n", MeshVertex(), LitFragment()},
        {"unlit", "", MeshVertex(), UnlitFragment()},
        {"shadow", "", MeshVertex(), ShadowFragment()},
        {"sky", "", SkyVertex(), SkyFragment()},
        {"ui", "", UiVertex(), UiFragment()},
        {"blit", "", BlitVertex(), BlitFragment()},
    };
    return programs;
}

// Capsules carry, per instance, (1, half length, radius): every vertex keeps its distance
// from the cap centre it belongs to, so a limb of any length keeps round ends in one draw.
const char* GlShaders::MeshVertex() {
    // A batch may hold at most 32 instances, the size of both arrays. The capsule branch expects a
    // source mesh with caps of radius 0.5: subtracting half the normal recovers the cap centre,
    // whose sign picks the end. With (1, 2, 0.25) the top vertex lands at 0.25 + 2 = 2.25. For
    // water, uWave holds height, wavelength (not zero) and speed; the 0.85 in the slope is the
    // second wave's 0.5 height times its 1.7 frequency, so change them together.
    return R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#define MAX_INSTANCES 32
uniform mat4 uViewProj;
uniform mat4 uModels[MAX_INSTANCES];
uniform vec4 uCapsules[MAX_INSTANCES];
uniform vec4 uTexST;
uniform mat4 uLightViewProj;
uniform vec4 uWave;
uniform float uTime;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
void main() {
    mat4 model = uModels[gl_InstanceID];
    vec4 cap = uCapsules[gl_InstanceID];
    vec3 p = aPos;
    if (cap.x > 0.5) {
        float side = sign(aPos.y - 0.5 * aNormal.y);
        p = aNormal * cap.z + vec3(0.0, side * cap.y, 0.0);
    }
    vec4 world = model * vec4(p, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
#ifdef WATER
    float k = 6.2831853 / uWave.y;
    float t = uTime * uWave.z * k;
    vec2 d1 = vec2(0.8, 0.6);
    vec2 d2 = vec2(-0.5, 0.86);
    float a1 = dot(world.xz, d1) * k + t;
    float a2 = dot(world.xz, d2) * k * 1.7 + t * 1.3;
    world.y += uWave.x * (sin(a1) + 0.5 * sin(a2));
    vec2 slope = uWave.x * k * (d1 * cos(a1) + 0.85 * d2 * cos(a2));
    n = normalize(vec3(-slope.x, 1.0, -slope.y));
#endif
    vWorldPos = world.xyz;
    vNormal = n;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";
}

const char* GlShaders::LitFragment() {
    // Lighting is summed in linear space and encoded at the end, so new colour inputs need
    // toLinear first. Shadow dims diffuse and specular but not ambient or rim. Points outside the
    // used corner of the map count as lit. The depth bias grows as the surface turns from the sun:
    // 0.002 at ndl 0.5, with a floor of 0.0012 when facing it. Strength blends the result: lit
    // 0.25 at strength 0.8 gives 0.4. Wrapped diffuse reaches zero at ndl -0.3, not 0. Alpha comes
    // from uColor, never from the texture.
    return R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec4 uColor2;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec4 uShadow;   // on, strength, soft, 0
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform vec4 uFog;      // colour, density
uniform float uGloss;

vec3 toLinear(vec3 c) { return pow(c, vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(c, vec3(1.0 / 2.2)); }

uniform vec4 uShadowSpread;  // the penumbra's radius in map coordinates, the used corner

// Four hardware-filtered comparisons on a rotated square: each is a 2x2 bilinear test, so the
// sixteen depths they cover give the soft edge twelve point taps gave, at a third of the cost
// on a software rasteriser.
float ShadowTerm(float ndl) {
    if (uShadow.x < 0.5) return 1.0;
    vec3 c = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (c.x <= 0.0 || c.x >= uShadowSpread.z || c.y <= 0.0 || c.y >= uShadowSpread.w || c.z >= 1.0)
        return 1.0;
    c.z -= max(0.004 * (1.0 - ndl), 0.0012);
    float lit = 0.0;
    if (uShadow.z > 0.5) {
        vec2 s = uShadowSpread.xy;
        lit = texture(uShadowMap, vec3(c.xy + vec2(-0.25, -0.6) * s, c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(0.6, -0.25) * s, c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(0.25, 0.6) * s, c.z)) +
              texture(uShadowMap, vec3(c.xy + vec2(-0.6, 0.25) * s, c.z));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, c);
    }
    return mix(1.0, lit, uShadow.y);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCamPos - vWorldPos);
    vec3 l = normalize(uToLight);
    float ndl = dot(n, l);
#ifdef WATER
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 3.0);
    vec3 albedo = mix(toLinear(uColor.rgb), toLinear(uColor2.rgb), clamp(fresnel * 1.6, 0.0, 1.0));
    float gloss = 0.9;
#else
    vec3 albedo = toLinear(uColor.rgb) * toLinear(texture(uMainTex, vUv).rgb);
    float gloss = uGloss;
#endif
    // Wrapped diffuse keeps the shadowed side of a form readable, as on a cloudy-bright day.
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    float shadow = ShadowTerm(ndl);
    vec3 ambient = mix(toLinear(uAmbGround), toLinear(uAmbSky), n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.5;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 4.0) * 0.2;
    vec3 light = toLinear(uLightColor);
    vec3 color = albedo * (ambient * 0.7 + light * diffuse * shadow) + light * specular * shadow +
                 ambient * rim;
    if (uFog.w > 0.0) {
        float d = length(uCamPos - vWorldPos);
        float f = 1.0 - exp(-d * uFog.w);
        color = mix(color, toLinear(uFog.rgb), clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(toSrgb(color), uColor.a);
}
)";
}

const char* GlShaders::UnlitFragment() {
    // Colour and texture multiply as stored, without the linear round trip, and here the texture's
    // alpha counts.
    return R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() { fragColor = uColor * texture(uMainTex, vUv); }
)";
}

const char* GlShaders::ShadowFragment() {
    // The depth that matters is written by the rasteriser; the colour is a constant. Position
    // comes from uViewProj, so that uniform must carry the light's matrix in this pass.
    return R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
}

const char* GlShaders::SkyVertex() {
    // Each corner is unprojected onto the far plane, and the direction stays unnormalised so that
    // it interpolates linearly. Depth comes out as exactly 1, which a GL_LESS test against a
    // buffer cleared to 1 would reject.
    return R"(
layout(location = 0) in vec2 aPos;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vDir;
void main() {
    vec4 far = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vDir = far.xyz / far.w - uCamPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";
}

// "_Color1" is the zenith, "_Color2" the horizon; the sun leaves a soft glow.
const char* GlShaders::SkyFragment() {
    // Below the horizon the colour darkens to 82 percent, fully reached at d.y = -1/3. Both
    // gradients meet at the horizon colour as long as uExponent is positive.
    return R"(
in vec3 vDir;
out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform float uExponent;
uniform vec3 uToLight;
uniform vec3 uLightColor;
void main() {
    vec3 d = normalize(vDir);
    float t = clamp(d.y, 0.0, 1.0);
    vec3 c = mix(uHorizon.rgb, uTop.rgb, pow(t, uExponent));
    if (d.y < 0.0) c = mix(uHorizon.rgb, uHorizon.rgb * 0.82, clamp(-d.y * 3.0, 0.0, 1.0));
    float sun = max(dot(d, normalize(uToLight)), 0.0);
    c += uLightColor * (pow(sun, 64.0) * 0.35 + pow(sun, 6.0) * 0.08);
    fragColor = vec4(c, 1.0);
}
)";
}

const char* GlShaders::UiVertex() {
    // Positions are in the units of uScreen with the origin at the bottom left: on 800 by 600,
    // (400, 150) becomes (0, -0.5).
    return R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

const char* GlShaders::UiFragment() {
    // Single-channel textures keep coverage in red, so it moves to alpha over white: red 0.5 under
    // a vertex alpha of 0.8 gives 0.4.
    return R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform float uAlphaOnly;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";
}

// The scene target stretched over the screen by the sky's full-screen triangle.
const char* GlShaders::BlitVertex() {
    // Clip range -1 to 1 maps to 0 to 1; the parts of the triangle beyond that are clipped.
    return R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
    vUv = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";
}

const char* GlShaders::BlitFragment() {
    // Alpha is forced to 1 so that values left in the scene target by translucent draws don't
    // reach the screen. The lit colours are already encoded, so they are copied unchanged.
    return R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vec4(texture(uTex, vUv).rgb, 1.0); }
)";
}

}  // namespace pg
