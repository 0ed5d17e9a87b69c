/*
 * Compares the picture a frame would show with the one last drawn and tells the renderer whether
 * to draw. Everything except the 3D instances goes into one hash, where any change counts. The
 * instances are compared one by one in pixels, so tiny drifts can be ignored. The stored hash and
 * instances are replaced only when a frame is drawn, and the count of undrawn frames tells the
 * loop when it may rest. While an Installed object lives, the render service asks this code
 * through its draw gate.
 */
#include "platform/app/IdleFrames.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace pg {

namespace {
// FNV-1a over 8-byte words: a few thousand UI vertices a frame cost microseconds.
class Hasher {
public:
    // Mixes whole words first, then one last word for the rest. Empty input still mixes that last
    // word, so an empty array changes the hash too.
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
            p += 8;
            size -= 8;
        }
        uint64_t tail = 0;
        // An empty vector's data may be null, which memcpy must never be given.
        if (size > 0) std::memcpy(&tail, p, size);
        // At most seven bytes are left here, so on a little-endian machine the top byte is free
        // for their count: "ab" and "ab" followed by a zero byte hash differently.
        Mix(tail ^ (uint64_t(size) << 56));
    }
    template <typename T>
    void Value(const T& v) {
        // Hashes the object's raw bytes, so a type with padding would bring in bytes that mean
        // nothing.
        Bytes(&v, sizeof v);
    }
    void Pointer(const void* p) { Value(reinterpret_cast<uintptr_t>(p)); }
    // The revision joins the address so that a new revision of the same texture object changes the
    // key.
    void Texture(const pg::Texture* t) {
        Pointer(t);
        if (t) Value(t->revision());
    }
    uint64_t value() const { return h_; }

private:
    void Mix(uint64_t w) {
        h_ ^= w;
        h_ *= 0x100000001b3ull;
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// The address alone would miss a colour, float or texture set on the same material, so the
// contents are hashed as well. A null material adds just its null address.
void HashMaterial(Hasher& h, const Material* m) {
    h.Pointer(m);
    if (!m) return;
    h.Value(m->shader);
    h.Value(m->renderQueue);
    for (const auto& [name, c] : m->colors) {
        h.Bytes(name.data(), name.size());
        h.Value(c);
    }
    for (const auto& [name, f] : m->floats) {
        h.Bytes(name.data(), name.size());
        h.Value(f);
    }
    h.Texture(m->mainTexture.get());
    h.Value(m->mainTextureOffset);
    h.Value(m->mainTextureScale);
}
}  // namespace

uint64_t IdleFrames::Key(const std::vector<CameraFrame>& cameras,
                         const std::vector<const UiDrawList*>& ui, int width, int height) {
    Hasher h;
    h.Value(width);
    h.Value(height);
    h.Value(cameras.size());
    for (const CameraFrame& f : cameras) {
        h.Value(f.instances.size());
        h.Value(f.view);
        h.Value(f.projection);
        h.Value(f.position);
        h.Value(f.width);
        h.Value(f.height);
        h.Value(f.clearFlags);
        h.Value(f.background);
        HashMaterial(h, f.sky);
        h.Pointer(f.target);
        h.Value(f.light.present);
        h.Value(f.light.direction);
        h.Value(f.light.color);
        h.Value(f.light.intensity);
        h.Value(f.light.shadows);
        h.Value(f.light.softShadows);
        h.Value(f.light.shadowStrength);
        h.Value(f.ambientSky);
        h.Value(f.ambientGround);
        h.Value(f.fog);
        h.Value(f.fogColor);
        h.Value(f.fogDensity);
        // An item waves only when wave.x and wave.z are both non-zero. One such item puts the time
        // into the key, so a running clock makes each frame new, while a stopped one still lets
        // the picture rest.
        bool waves = false;
        for (const DrawItem& item : f.items) {
            h.Pointer(item.mesh);
            HashMaterial(h, item.material);
            h.Value(item.firstInstance);
            h.Value(item.instanceCount);
            h.Value(item.castShadows);
            h.Value(item.receiveShadows);
            h.Value(item.wave);
            waves = waves || (item.wave.x != 0.0f && item.wave.z != 0.0f);
        }
        // The clock moves only the water's waves.
        if (waves) h.Value(f.time);
    }
    // UI is hashed byte for byte, without the half-pixel allowance of the 3D instances: the
    // smallest vertex change redraws.
    for (const UiDrawList* list : ui) {
        h.Value(list->sortingOrder);
        h.Bytes(list->vertices.data(), list->vertices.size() * sizeof(UiVertex));
        h.Bytes(list->indices.data(), list->indices.size() * sizeof(uint32_t));
        for (const UiDrawCommand& c : list->commands) {
            h.Texture(c.texture);
            h.Value(c.alphaOnlyTexture);
            h.Value(c.firstIndex);
            h.Value(c.indexCount);
        }
    }
    return h.value();
}

// Needs as many cameras, and as many instances in each, as were last drawn, because it indexes
// drawn3d_ without checks. Stops at the first instance that has gone too far.
bool IdleFrames::Moved(const std::vector<CameraFrame>& cameras) const {
    for (size_t c = 0; c < cameras.size(); ++c) {
        const CameraFrame& f = cameras[c];
        const std::vector<DrawInstance>& drawn = drawn3d_[c];
        // Pixels a world unit covers at unit depth (or at any depth, orthographic).
        float perUnit = f.projection[1][1] * 0.5f * float(f.height);
        // A glm perspective matrix has 0 in this corner, an orthographic one 1.
        bool ortho = f.projection[3][3] != 0.0f;
        for (const DrawItem& item : f.items) {
            for (uint32_t i = item.firstInstance; i < item.firstInstance + item.instanceCount;
                 ++i) {
                const Mat4& now = f.instances[i].model;
                const Mat4& then = drawn[i].model;
                // How far any point of the item can have gone: the origin's move plus the
                // turn or stretch of its axes over the item's reach.
                float axes = 0.0f;
                for (int a = 0; a < 3; ++a)
                    axes = std::max(axes, glm::length(Vec3(now[a]) - Vec3(then[a])));
                // A capsule reaches its half length and radius; a mesh its bounds.
                const Vec4& cap = f.instances[i].capsule;
                float reach = cap.x != 0.0f ? cap.y + cap.z : item.boundsRadius;
                float moved = glm::length(Vec3(now[3]) - Vec3(then[3])) + axes * reach;
                // View space looks down -z, hence the minus. Taking off the reach gives the item's
                // nearest point: an origin 2 units ahead with a reach of 0.5 gives 1.5. The floor
                // of 0.05 keeps items at or behind the camera from dividing by zero or turning
                // negative, which would read as still.
                float depth = ortho ? 1.0f : std::max(-(f.view * now[3]).z - reach, 0.05f);
                // A capsule's ends move with its length and radius.
                Vec4 grown = glm::abs(f.instances[i].capsule - drawn[i].capsule);
                // Without this, a capsule growing in place with its matrix unchanged would count
                // as still.
                moved += grown.x * reach + grown.y + grown.z;
                // With projection[1][1] of 2 and a height of 1000, perUnit is 1000; at depth 10 a
                // move of 0.006 units is 0.6 pixel, so the frame is drawn.
                if (moved * perUnit / depth > kMovePixels) return true;
            }
        }
    }
    return false;
}

// Moved() must be the last test: the ones before it make sure that something was drawn and that
// the counts match.
bool IdleFrames::ShouldDraw(const std::vector<CameraFrame>& cameras,
                            const std::vector<const UiDrawList*>& ui, int width, int height) {
    uint64_t key = Key(cameras, ui, width, height);
    // The key holds every camera's instance count, so the drawn models line up when it matches.
    if (woken_ || !anyDrawn_ || key != drawn_ || Moved(cameras)) {
        woken_ = false;
        anyDrawn_ = true;
        drawn_ = key;
        // Undrawn frames leave this record alone, so slow moves add up: 0.2 pixel a frame is drawn
        // on the third.
        drawn3d_.resize(cameras.size());
        for (size_t c = 0; c < cameras.size(); ++c)
            drawn3d_[c] = cameras[c].instances;
        still_ = 0;
        return true;
    }
    ++still_;
    return false;
}

// The gate keeps a reference, so idle must outlive this object. Screen sizes are read at each
// call, so a resize changes the key.
IdleFrames::Installed::Installed(IdleFrames& idle) {
    RenderService::drawGate = [&idle](const std::vector<CameraFrame>& cameras,
                                      const std::vector<const UiDrawList*>& ui) {
        return idle.ShouldDraw(cameras, ui, Screen::width(), Screen::height());
    };
}

IdleFrames::Installed::~Installed() {
    // Clears the one shared slot instead of restoring an earlier gate, so two of these must not
    // overlap.
    RenderService::drawGate = nullptr;
}

}  // namespace pg
