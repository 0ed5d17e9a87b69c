/*
 * Folds the engine's objects into one 64-bit number, taking them in the order engine.objects()
 * lists them, so the same objects in another order give another number. Of runs names, active
 * flags and poses through a Hasher local to the call; Hex turns the result into text.
 */
#include "platform/app/WorldHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace pg {

namespace {
// FNV-1a, byte by byte: the same on every platform and build.
class Hasher {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001B3ull;
        }
    }
    void Float(float f) {
        // -0 and 0 are the same place.
        if (f == 0.0f) f = 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    // The terminating zero is hashed too, so the names "ab", "c" and "a", "bc" feed different
    // bytes.
    void Text(const std::string& s) { Bytes(s.data(), s.size() + 1); }

    uint64_t value = 0xCBF29CE484222325ull;
};
}  // namespace

uint64_t WorldHash::Of(const Engine& engine) {
    Hasher h;
    for (const auto& owned : engine.objects()) {
        const GameObject* go = owned.get();
        if (go->dormant()) continue;
        h.Text(go->name());
        const bool active = go->activeInHierarchy();
        h.Bytes(&active, sizeof active);
        // An inactive object counts by name and flag alone: moving it while it is off leaves the
        // hash unchanged.
        if (!active) continue;
        const Transform* t = go->transform();
        Vec3 p = t->position();
        Quat q = t->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            h.Float(f);
        if (const auto* rt = go->GetComponent<RectTransform>()) {
            Vec2 corners[4];
            rt->GetWorldCorners(corners);
            for (const Vec2& c : corners) {
                h.Float(c.x);
                h.Float(c.y);
            }
        }
    }
    return h.value;
}

std::string WorldHash::Hex(uint64_t hash) {
    // Sixteen zero-padded digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace pg
