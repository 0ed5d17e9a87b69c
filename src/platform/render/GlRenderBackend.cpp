/*
 * Draws the engine's frames with OpenGL or OpenGL ES: shadow map, sky, 3D items, the scene copy to
 * the window, and the interface on top. Meshes, textures and render targets arrive as plain CPU
 * objects and get their GL objects on first use; textures are sent again when their revision moves
 * on. A camera runs as shadow pass, target clear, sky, then items, with the fitted light matrix
 * carried from the first step to the last. The passes share one GL context, so each sets the state
 * it depends on, and texture unit 0 is kept for colour textures while unit 1 holds the shadow map.
 */
#include "platform/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace pg {

namespace {

// Most instances one draw call takes. DrawItems sizes its stack arrays by it and splits larger
// items into batches.
constexpr int kMaxInstances = 32;

// The backend alive now, so handles freed after it went (or before the next one) are skipped.
GlRenderBackend* gAlive = nullptr;

// Installed as Texture's release hook. With no backend alive the GL name is just forgotten; the
// zeroed handle makes TextureFor create and upload afresh if the texture is drawn again.
void ReleaseTexture(Texture& t) {
    if (gAlive && t.backendHandle) {
        GLuint id = t.backendHandle;
        glDeleteTextures(1, &id);
    }
    t.backendHandle = 0;
}

// The same for render targets. Zeroing framebuffer matters most, since BindTarget takes a zero
// there as the sign to build all three objects.
void ReleaseRenderTexture(RenderTexture& rt) {
    if (gAlive) {
        GLuint fbo = rt.framebuffer, color = rt.colorTexture, depth = rt.depthBuffer;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
    rt.framebuffer = rt.colorTexture = rt.depthBuffer = 0;
}

// Returns 0 on failure, which GL does not use as a shader name, so Program::Build can test the
// result directly. The driver's message is cut to fit the log buffer.
GLuint Compile(GLenum kind, const std::string& source, const char* label) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("GL: the ") + label + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Mipmaps made here, not by glGenerateMipmap: a software driver compiles a blit shader for
// that on first use, which would stall the first 3D frame.
void UploadMipmaps(const Texture& t, GLenum internal, GLenum format) {
    std::unique_ptr<Texture> level;
    const Texture* above = &t;
    for (int i = 1; above->width() > 1 || above->height() > 1; ++i) {
        // Halved() runs on the previous level before the assignment frees it, so above stays valid
        // while it is read. The loop goes down to 1x1 because a mipmapped GL texture lacking its
        // smaller levels is incomplete.
        level = above->Halved();
        glTexImage2D(GL_TEXTURE_2D, i, static_cast<GLint>(internal), level->width(),
                     level->height(), 0, format, GL_UNSIGNED_BYTE, level->pixels().data());
        above = level.get();
    }
}

// Drops alpha and passes the three channels on unchanged; no colour-space conversion happens here.
Vec3 Lin(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Indexes both Program::loc and kUniformNames, so a new entry needs its name at the same position
// in that table. kUniformCount has to stay last, as it sizes both.
enum Uniform {
    uViewProj,
    uModels,
    uCapsules,
    uTexST,
    uLightViewProj,
    uWave,
    uTime,
    uColor,
    uColor2,
    uMainTex,
    uShadowMap,
    uToLight,
    uLightColor,
    uShadow,
    uAmbSky,
    uAmbGround,
    uCamPos,
    uFog,
    uGloss,
    uInvViewProj,
    uTop,
    uHorizon,
    uExponent,
    uScreen,
    uTex,
    uAlphaOnly,
    uShadowSpread,
    kUniformCount
};

static const char* kUniformNames[kUniformCount] = {
    "uViewProj",   "uModels",      "uCapsules",    "uTexST",     "uLightViewProj", "uWave",
    "uTime",       "uColor",       "uColor2",      "uMainTex",   "uShadowMap",     "uToLight",
    "uLightColor", "uShadow",      "uAmbSky",      "uAmbGround", "uCamPos",        "uFog",
    "uGloss",      "uInvViewProj", "uTop",         "uHorizon",   "uExponent",      "uScreen",
    "uTex",        "uAlphaOnly",   "uShadowSpread"};

// A linked shader program with the location of each known uniform. The setters act on whichever
// program is current, so glUseProgram must come first; a uniform this program lacks has location
// -1 and is skipped.
struct GlRenderBackend::Program {
    GLuint id = 0;
    std::array<GLint, kUniformCount> loc{};

    bool Build(bool gles, const GlProgramSource& source) {
        const char* label = source.label;
        GLuint v = Compile(GL_VERTEX_SHADER,
                           GlShaders::Compose(gles, source.defines, source.vertex), label);
        GLuint f = Compile(GL_FRAGMENT_SHADER,
                           GlShaders::Compose(gles, source.defines, source.fragment), label);
        // Leaves id at 0, so the destructor has no program to delete.
        if (!v || !f) return false;
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // Attached shaders are only marked for deletion here; GL keeps them until the program
        // itself goes.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        // On a failed link id stays set, so the destructor still frees the program.
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Log::Error(std::string("GL: the ") + label + " program does not link: " + log);
            return false;
        }
        // Each program is asked for the whole table. Names it does not use come back as -1, which
        // is what the setters test for.
        for (int i = 0; i < kUniformCount; ++i)
            loc[i] = glGetUniformLocation(id, kUniformNames[i]);
        return true;
    }
    // The backend's destructor resets its programs while gAlive is still set; after that this
    // deletes nothing.
    ~Program() {
        if (id && gAlive) glDeleteProgram(id);
    }
    void Set(Uniform u, const Vec4& v) const {
        if (loc[u] >= 0) glUniform4f(loc[u], v.x, v.y, v.z, v.w);
    }
    void Set(Uniform u, const Vec2& v) const {
        if (loc[u] >= 0) glUniform2f(loc[u], v.x, v.y);
    }
    void Set(Uniform u, const Vec3& v) const {
        if (loc[u] >= 0) glUniform3f(loc[u], v.x, v.y, v.z);
    }
    void Set(Uniform u, float v) const {
        if (loc[u] >= 0) glUniform1f(loc[u], v);
    }
    void SetInt(Uniform u, int v) const {
        if (loc[u] >= 0) glUniform1i(loc[u], v);
    }
    // GL_FALSE means no transpose: GLM stores matrices by column, as GL expects.
    void Set(Uniform u, const Mat4& m) const {
        if (loc[u] >= 0) glUniformMatrix4fv(loc[u], 1, GL_FALSE, glm::value_ptr(m));
    }
};

// Needs a current GL context. A failure is logged and reported through ok, but the rest of the
// set-up still runs, so the caller has to look at ok before drawing.
GlRenderBackend::GlRenderBackend(bool gles, bool* ok) : gles_(gles) {
    gAlive = this;
    Texture::releaseHook = &ReleaseTexture;
    RenderTexture::releaseHook = &ReleaseRenderTexture;
    lit_ = std::make_unique<Program>();
    water_ = std::make_unique<Program>();
    unlit_ = std::make_unique<Program>();
    shadow_ = std::make_unique<Program>();
    sky_ = std::make_unique<Program>();
    ui_ = std::make_unique<Program>();
    blit_ = std::make_unique<Program>();
    // In the order of GlShaders::Programs(), which the shader check compiles too.
    Program* programs[] = {lit_.get(), water_.get(), unlit_.get(), shadow_.get(),
                           sky_.get(), ui_.get(),    blit_.get()};
    const auto& sources = GlShaders::Programs();
    // A source list of another length counts as failure before anything is compiled, since sources
    // and programs are paired by position. The loop below stops at the first program that fails.
    bool built = sources.size() == std::size(programs);
    for (size_t i = 0; built && i < sources.size(); ++i)
        built = programs[i]->Build(gles, sources[i]);
    // Written before the framebuffer check below, which can only turn it to false.
    if (ok) *ok = built;

    // Rows are tightly packed. An RGB24 row 3 pixels wide is 9 bytes; with GL's default alignment
    // of 4 it would be read as 12 and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // Stands in for a missing texture (see TextureFor), so shaders can sample without a special
    // case: each channel reads as 1.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of a depth comparison rather than the depth: 1 where the reference
    // is no farther than the stored value. With linear filtering GL can blend neighbouring
    // results, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // The framebuffer has depth and no colour attachment, so colour writes and reads are switched
    // off. The array form is used because GLES has no glDrawBuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: the shadow map framebuffer is incomplete");
        if (ok) *ok = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // One oversized triangle covers the whole clip square from -1 to 1, with no diagonal seam. Its
    // corners run counter-clockwise, so it survives the back-face culling that is still on when
    // DrawSky uses it; PresentScene draws it too.
    const float tri[6] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiEbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The element buffer binding is stored in the bound vertex array, so this has to happen while
    // uiVao_ is bound. DrawUi refills both buffers for each list.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          (void*)offsetof(UiVertex, color));
    glBindVertexArray(0);
    CheckErrors("set-up");
}

GlRenderBackend::~GlRenderBackend() {
    for (auto& [mesh, gm] : meshes_) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vbo);
        glDeleteBuffers(1, &gm.ebo);
    }
    GLuint textures[2] = {whiteTexture_, shadowMap_};
    glDeleteTextures(2, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    GLuint vaos[2] = {skyVao_, uiVao_};
    glDeleteVertexArrays(2, vaos);
    GLuint buffers[3] = {skyVbo_, uiVbo_, uiEbo_};
    glDeleteBuffers(3, buffers);
    // Programs go while gAlive still points here, because their destructor deletes nothing once it
    // is null.
    lit_.reset();
    water_.reset();
    unlit_.reset();
    shadow_.reset();
    sky_.reset();
    ui_.reset();
    blit_.reset();
    // A backend created later has already put itself in gAlive and keeps its place.
    if (gAlive == this) gAlive = nullptr;
}

void GlRenderBackend::CheckErrors(const char* where) {
#ifndef NDEBUG
    // glGetError hands back one flag per call, so the loop drains them; otherwise a leftover error
    // would be blamed on the next stage.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        Log::Error(std::string("GL error ") + std::to_string(e) + " in " + where);
#else
    (void)where;
#endif
}

// Uploads a mesh the first time its address is seen and returns the cached buffers from then on.
// The mesh's vectors are read only on that first call.
const GlRenderBackend::GpuMesh& GlRenderBackend::MeshFor(const Mesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh gm;
    glGenVertexArrays(1, &gm.vao);
    glBindVertexArray(gm.vao);
    glGenBuffers(1, &gm.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, mesh.vertices.size() * sizeof(MeshVertex), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &gm.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Attributes 0, 1 and 2 are position, normal and uv, interleaved in MeshVertex, hence the
    // shared stride and the differing offsets.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          (void*)offsetof(MeshVertex, uv));
    // Unbound so that a later element buffer binding does not change this mesh's vertex array.
    glBindVertexArray(0);
    gm.count = static_cast<int>(mesh.indices.size());
    return meshes_[&mesh] = gm;
}

// Returns the GL name for a texture, uploading it if it is new or its revision has changed. An
// upload also binds the texture to the active unit, so callers select unit 0 first and bind the
// returned name themselves.
uint32_t GlRenderBackend::TextureFor(const Texture* texture, RenderStats& stats) {
    if (!texture) return whiteTexture_;
    auto* t = const_cast<Texture*>(texture);  // the upload state is the renderer's to keep
    if (t->backendHandle && t->uploadedRevision == t->revision()) return t->backendHandle;
    GLuint id = t->backendHandle;
    // A changed texture keeps its GL name; glTexImage2D replaces the storage behind it.
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    GLenum internal = GL_RGBA8, format = GL_RGBA;
    if (t->format() == TextureFormat::RGB24) internal = GL_RGB8, format = GL_RGB;
    // Alpha8 lands in the red channel. For interface draws, uAlphaOnly tells the shader that the
    // texture holds coverage and not colour.
    if (t->format() == TextureFormat::Alpha8) internal = GL_R8, format = GL_RED;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t->width(), t->height(), 0, format, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    if (t->mipmaps()) UploadMipmaps(*t, internal, format);
    GLint mag = t->filterLinear ? GL_LINEAR : GL_NEAREST;
    // Without mipmaps the minifying filter must be a plain one, since a mipmap filter would make
    // the texture incomplete. Filter and wrap are read only during an upload, so changing them
    // alone has no effect until the revision moves.
    GLint min = t->mipmaps()
                    ? (t->filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                    : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = t->wrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t->backendHandle = id;
    t->uploadedRevision = t->revision();
    ++stats.textureUploads;
    return id;
}

// Binds the window (null target) or a render texture and sets the viewport to match. Width and
// height count only for the window; a render texture uses its own size. Its GL objects are built
// on the first call.
void GlRenderBackend::BindTarget(RenderTexture* target, int width, int height) {
    if (!target) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        return;
    }
    if (!target->framebuffer) {
        GLuint fbo = 0, color = 0, depth = 0;
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target->width(), target->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        // A depth buffer is attached even when the target asks for none, at 16 bits instead of 24,
        // so depth testing works in any target.
        glRenderbufferStorage(GL_RENDERBUFFER,
                              target->depth() > 0 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                              target->width(), target->height());
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("GL: a render texture framebuffer is incomplete");
        target->framebuffer = fbo;
        target->colorTexture = color;
        target->depthBuffer = depth;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    glViewport(0, 0, target->width(), target->height());
}

void GlRenderBackend::BeginFrame(int screenWidth, int screenHeight) {
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    // A frame with no camera still shows something defined.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    // glClear respects the depth mask, so with writes left off the depth buffer would keep the
    // last frame's values.
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The shadow covers the casters that fit a level (huge grounds receive but do not stretch it),
// so a figure keeps a crisp shadow whatever the size of the floor. The map is fitted to the
// casters' own footprint as the sun sees it, not to a sphere around them all: with the sun high
// that is a small patch under the feet, and every pixel outside it skips the filter.
GlRenderBackend::ShadowFit GlRenderBackend::FitShadow(const CameraFrame& frame) const {
    // The bounds start inside out, so the first caster replaces them whatever its position.
    Vec3 lo(1e30f), hi(-1e30f);
    bool any = false;
    for (const auto& item : frame.items) {
        // The footprint loop below must apply the same test, or the map would be fitted to casters
        // the depth range was not made for. Larger casters are still drawn in the shadow pass.
        if (!item.castShadows || item.boundsRadius > 25.0f) continue;
        lo = glm::min(lo, item.boundsCentre - Vec3(item.boundsRadius));
        hi = glm::max(hi, item.boundsCentre + Vec3(item.boundsRadius));
        any = true;
    }
    if (!any) return {};
    Vec3 centre = 0.5f * (lo + hi);
    // Half the diagonal of the casters' box: a 6 x 2 x 3 box has diagonal 7 and radius 3.5. The
    // floor of 1 keeps a tiny caster from collapsing the depth range.
    float radius = std::max(0.5f * glm::length(hi - lo), 1.0f);
    Vec3 dir = frame.light.direction;
    // lookAt breaks down when the view direction and up are parallel, so a nearly vertical light
    // takes z as up. The 0.99 test expects a direction of unit length.
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stands two radii back, so the fitted casters lie between one and three radii away,
    // inside the 0.05 to four radii range of the projection below.
    Mat4 view = glm::lookAt(centre - dir * (radius * 2.0f), centre, up);
    // The penumbra keeps the width in the world it had on the sphere-fitted 1024 map.
    float spread = 2.2f * 2.0f * radius / 1024.0f;
    Vec2 flo(1e30f), fhi(-1e30f);
    for (const auto& item : frame.items) {
        if (!item.castShadows || item.boundsRadius > 25.0f) continue;
        // The view only turns and moves, so a bounding sphere keeps its radius in light space and
        // can be added equally on both axes.
        Vec2 c(view * Vec4(item.boundsCentre, 1.0f));
        flo = glm::min(flo, c - Vec2(item.boundsRadius));
        fhi = glm::max(fhi, c + Vec2(item.boundsRadius));
    }
    // A border on each side leaves room for the soft edge around the outermost casters.
    flo -= Vec2(2.0f * spread);
    fhi += Vec2(2.0f * spread);
    // Texels a little coarser than the penumbra's taps are apart, so the four filtered taps
    // blend into one soft edge; only that corner of the map is drawn and read.
    Vec2 extent = fhi - flo;
    // With radius 3.5 the spread is about 0.015, so a texel covers about 0.0105 units and a
    // footprint 6 units wide asks for 570 texels. The clamp keeps at least 16 and at most the
    // map's size.
    Vec2 texels =
        glm::clamp(glm::ceil(extent / (0.7f * spread)), Vec2(16.0f), Vec2(float(kShadowMapSize)));
    Vec2 used = texels / float(kShadowMapSize);
    Mat4 proj = glm::ortho(flo.x, fhi.x, flo.y, fhi.y, 0.05f, radius * 4.0f);
    // Clip space squeezed into the used corner: [-1, 1] to [-1, 2 * used - 1].
    Mat4 corner = glm::translate(Mat4(1.0f), Vec3(used - 1.0f, 0.0f)) *
                  glm::scale(Mat4(1.0f), Vec3(used, 1.0f));
    ShadowFit fit;
    // drawViewProj fills clip space and relies on the small viewport to place it in the corner;
    // viewProj does that placement itself, for lookups in the whole map. With used at 0.5 the
    // patch's right edge goes from 1 to 0, the middle of the map. The two must stay in step.
    fit.drawViewProj = proj * view;
    fit.viewProj = corner * fit.drawViewProj;
    fit.texels[0] = int(texels.x);
    fit.texels[1] = int(texels.y);
    // The first pair is the world spread as a fraction of the whole map: spread / extent is its
    // share of the patch, times used for the patch's share of the map. The second pair is where
    // the patch ends.
    fit.spread = Vec4(spread * used / extent, used);
    return fit;
}

// Draws the frame's items once, either into the shadow map with shadowProgram or into the camera's
// target with the program each material asks for. viewProj is the matrix to draw with;
// lightViewProj is the one for shadow lookups.
void GlRenderBackend::DrawItems(const CameraFrame& frame, const Program& shadowProgram,
                                bool shadowPass, const Mat4& viewProj, const Mat4& lightViewProj,
                                RenderStats& stats) {
    Mat4 models[kMaxInstances];
    Vec4 caps[kMaxInstances];
    const Program* bound = nullptr;
    // Opaque first, then water and the rest of the queue order.
    std::vector<const DrawItem*> order;
    order.reserve(frame.items.size());
    for (const auto& item : frame.items)
        if (!shadowPass || item.castShadows) order.push_back(&item);
    // The sort is stable, so items with equal queue values keep the frame's order.
    std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
        return a->material->renderQueue < b->material->renderQueue;
    });
    for (const DrawItem* item : order) {
        const Material& m = *item->material;
        const Program* p = &shadowProgram;
        if (!shadowPass) {
            p = m.shader == ShaderKind::Water   ? water_.get()
                : m.shader == ShaderKind::Unlit ? unlit_.get()
                                                : lit_.get();
        }
        // Uniform values belong to a program, so the frame-wide ones are sent on each switch.
        // Items are sorted by queue and not by shader, so one program may come round more than
        // once.
        if (p != bound) {
            glUseProgram(p->id);
            bound = p;
            p->Set(uViewProj, viewProj);
            p->Set(uLightViewProj, lightViewProj);
            p->Set(uTime, frame.time);
            if (!shadowPass) {
                // The light's direction is the way it travels; the shaders get the way back to it.
                Vec3 toLight = -frame.light.direction;
                p->Set(uToLight, toLight);
                // With no light present the colour is black, leaving the ambient terms.
                Vec3 lc = frame.light.present ? Lin(frame.light.color) * frame.light.intensity
                                              : Vec3(0.0f);
                p->Set(uLightColor, lc);
                p->Set(uAmbSky, Lin(frame.ambientSky));
                p->Set(uAmbGround, Lin(frame.ambientGround));
                p->Set(uCamPos, frame.position);
                p->Set(uFog, frame.fog ? Vec4(Lin(frame.fogColor), frame.fogDensity) : Vec4(0.0f));
                // Sampler uniforms take texture unit numbers: 0 for the material's texture, 1 for
                // the shadow map that DrawCamera has bound.
                p->SetInt(uMainTex, 0);
                p->SetInt(uShadowMap, 1);
            }
        }
        if (!shadowPass) {
            p->Set(
                uColor,
                (m.shader == ShaderKind::Water ? m.GetColor("_WaterColor") : m.color()).ToVec4());
            p->Set(uColor2, m.GetColor("_WaterShallowColor").ToVec4());
            p->Set(uGloss, m.HasProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.2f);
            // Shadows need both the light to cast them and this item to receive them. The vector
            // holds that switch, the strength, the soft-edge switch and an unused zero.
            p->Set(uShadow,
                   Vec4(frame.light.shadows && item->receiveShadows ? 1.0f : 0.0f,
                        frame.light.shadowStrength, frame.light.softShadows ? 1.0f : 0.0f, 0.0f));
            p->Set(uShadowSpread, shadowSpread_);
            // Selected before TextureFor, because an upload in there binds to the active unit and
            // would push the shadow map off unit 1.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture.get(), stats));
        }
        p->Set(uTexST, Vec4(m.mainTextureScale, m.mainTextureOffset));
        p->Set(uWave, item->wave);
        // Fetched before the bind below, since a first upload leaves no vertex array bound.
        const GpuMesh& gm = MeshFor(*item->mesh);
        glBindVertexArray(gm.vao);
        // An item with 70 instances goes out as batches of 32, 32 and 6, each reading on from
        // firstInstance + done; one with none draws nothing.
        for (uint32_t done = 0; done < item->instanceCount;) {
            int n = static_cast<int>(std::min<uint32_t>(kMaxInstances, item->instanceCount - done));
            for (int i = 0; i < n; ++i) {
                models[i] = frame.instances[item->firstInstance + done + i].model;
                caps[i] = frame.instances[item->firstInstance + done + i].capsule;
            }
            // One call fills the first n array elements. There is no location check as in Set, but
            // GL ignores a location of -1.
            glUniformMatrix4fv(p->loc[uModels], n, GL_FALSE, glm::value_ptr(models[0]));
            glUniform4fv(p->loc[uCapsules], n, glm::value_ptr(caps[0]));
            glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, n);
            ++(shadowPass ? stats.shadowDraws : stats.drawCalls);
            done += static_cast<uint32_t>(n);
        }
    }
    glBindVertexArray(0);
}

// The caller makes sure frame.sky is set and has bound and cleared the target. The inverse matrix
// lets the shader turn screen positions back into view directions.
void GlRenderBackend::DrawSky(const CameraFrame& frame, RenderStats& stats) {
    const Material& m = *frame.sky;
    glUseProgram(sky_->id);
    sky_->Set(uInvViewProj, glm::inverse(frame.projection * frame.view));
    sky_->Set(uCamPos, frame.position);
    sky_->Set(uTop, m.GetColor("_Color1").ToVec4());
    sky_->Set(uHorizon, m.GetColor("_Color2").ToVec4());
    // An exponent below 0.01 is raised to it; a material without one gets 0.6.
    sky_->Set(uExponent,
              m.HasProperty("_Exponent") ? std::max(m.GetFloat("_Exponent"), 0.01f) : 0.6f);
    sky_->Set(uToLight, -frame.light.direction);
    sky_->Set(uLightColor, frame.light.present ? Lin(frame.light.color) : Vec3(0.0f));
    // The sky neither tests nor writes depth, so whatever is drawn next covers it. The mask is
    // restored here, the depth test by DrawCamera.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::DrawCamera(const CameraFrame& frame, RenderStats& stats) {
    Mat4 lightViewProj(1.0f);
    bool shadows = frame.light.present && frame.light.shadows;
    // Set afresh for each camera, because the scene copy and the interface pass switch depth
    // testing and culling off.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    if (shadows) {
        ShadowFit fit = FitShadow(frame);
        lightViewProj = fit.viewProj;
        shadowSpread_ = fit.spread;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        // Clears the whole map, so nothing from an earlier camera's larger patch is left beside
        // this one.
        glClear(GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, fit.texels[0], fit.texels[1]);
        // Back faces into the map keep self-shadowing acne off the lit side.
        glCullFace(GL_FRONT);
        // Uses the unsqueezed matrix, since the viewport already confines drawing to the corner.
        DrawItems(frame, *shadow_, true, fit.drawViewProj, lightViewProj, stats);
        glCullFace(GL_BACK);
    }
    // Bound whether or not a shadow pass ran, so unit 1 holds a usable texture for the sampler
    // pointing at it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Back to unit 0 before BindTarget, which binds a texture when it builds a new target and
    // would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    // Has to follow the shadow pass, which leaves its own framebuffer and a small viewport in
    // place.
    BindTarget(frame.target, frame.width, frame.height);
    switch (frame.clearFlags) {
        // A skybox camera clears colour as well, so the background shows when the frame has no sky
        // material.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(frame.background.r, frame.background.g, frame.background.b,
                         frame.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (frame.clearFlags == CameraClearFlags::Skybox && frame.sky) DrawSky(frame, stats);
    // DrawSky leaves the depth test off, and items drawn without it would ignore one another's
    // depth.
    glEnable(GL_DEPTH_TEST);
    Mat4 viewProj = frame.projection * frame.view;
    DrawItems(frame, *shadow_, false, viewProj, lightViewProj, stats);
    glDisable(GL_CULL_FACE);
    CheckErrors("camera");
}

// Fills the target with opaque black and resets its depth, building its GL objects if this is its
// first use. The target stays bound afterwards.
void GlRenderBackend::ClearTarget(RenderTexture& target) {
    BindTarget(&target, target.width(), target.height());
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A full-screen triangle rather than a framebuffer blit: a blit into a multisampled window is
// an error on GLES 3.0.
void GlRenderBackend::PresentScene(RenderTexture& target, int screenWidth, int screenHeight,
                                   RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport is the window's, so a target of another size is stretched to fit, smoothed by
    // the linear filter BindTarget gave it.
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(blit_->id);
    blit_->SetInt(uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    // The target must have been through BindTarget or ClearTarget before, as that is where
    // colorTexture is made.
    glBindTexture(GL_TEXTURE_2D, target.colorTexture);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
    CheckErrors("present scene");
}

// Lists are drawn in the order given with no depth test, so later ones cover earlier ones. With no
// lists the GL state is left untouched.
void GlRenderBackend::DrawUi(const std::vector<const UiDrawList*>& lists, int screenWidth,
                             int screenHeight, RenderStats& stats) {
    if (lists.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, but alpha itself adds the source at full weight so the target
    // stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_->id);
    ui_->Set(uScreen, Vec2(float(screenWidth), float(screenHeight)));
    ui_->SetInt(uTex, 0);
    glBindVertexArray(uiVao_);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawList* list : lists) {
        if (list->indices.empty()) continue;
        // Each list replaces the contents of the same two buffers. GL keeps the old data for draws
        // already issued, so reusing them between lists does not disturb those.
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, list->vertices.size() * sizeof(UiVertex),
                     list->vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->indices.size() * sizeof(uint32_t),
                     list->indices.data(), GL_STREAM_DRAW);
        for (const auto& cmd : list->commands) {
            if (cmd.indexCount == 0) continue;
            glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.texture, stats));
            ui_->Set(uAlphaOnly, cmd.alphaOnlyTexture ? 1.0f : 0.0f);
            // firstIndex counts indices while GL wants a byte offset: index 6 becomes byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           (void*)(uintptr_t(cmd.firstIndex) * sizeof(uint32_t)));
            ++stats.uiDraws;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    CheckErrors("ui");
}

// Copies a rectangle (x, y, width, height) from the active render texture, or from the window when
// there is none, into dst at destX, destY. An empty rectangle does nothing. The GPU has to finish
// the pending drawing first, so the call can stall.
void GlRenderBackend::ReadPixels(Texture& dst, const Vec4& rect, int destX, int destY) {
    RenderTexture* rt = RenderTexture::active();
    int x0 = std::max(0, int(rect.x)), y0 = std::max(0, int(rect.y));
    int w = int(rect.z), h = int(rect.w);
    if (w <= 0 || h <= 0) return;
    if (rt) {
        BindTarget(rt, rt->width(), rt->height());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The window is read from its back buffer, so this has to run before the buffers are
        // swapped; their contents are undefined after that.
        glReadBuffer(GL_BACK);
    }
    std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 4);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    // GL returns the bottom row first, so row 0 goes to destY and the rest go upwards. Bytes
    // become 0..1 values: 51 turns into 0.2.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &buf[(static_cast<size_t>(y) * w + x) * 4];
            dst.SetPixel(destX + x, destY + y,
                         Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
        }
    }
    // Leaves the window bound, whichever target was read, so later drawing into a render texture
    // must bind it again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    CheckErrors("read pixels");
}

// Just releases the current program; swapping the window's buffers is not done here.
void GlRenderBackend::EndFrame() {
    glUseProgram(0);
}

}  // namespace pg
