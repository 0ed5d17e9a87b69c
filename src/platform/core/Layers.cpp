/*
 * Keeps layer names, tags and the layer collision matrix in function-local statics, built on first
 * use so that they are ready even for another file's static initialiser. The matrix has one 32-bit
 * row per layer. SetCollide writes both halves of a pair, which lets Collide read just one.
 */
#include "platform/core/Layers.h"

#include <algorithm>
#include <cstdint>

namespace pg {

namespace {
// Slots not listed stay empty, which marks the layer as unnamed.
std::array<std::string, Layers::kCount> DefaultNames() {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Player";
    n[9] = "Player Ignoring Player";
    n[10] = "Ground";
    n[11] = "Obstacle";
    return n;
}

std::vector<std::string> DefaultTags() {
    return {"Untagged",       "Respawn",  "Finish", "EditorOnly", "MainCamera", "Player",
            "GameController", "Obstacle", "Coin",   "Water",      "Ground"};
}
}  // namespace

std::array<std::string, Layers::kCount>& Layers::Names() {
    static std::array<std::string, kCount> names = DefaultNames();
    return names;
}

std::vector<std::string>& Layers::Tags() {
    static std::vector<std::string> tags = DefaultTags();
    return tags;
}

std::array<uint32_t, Layers::kCount>& Layers::Matrix() {
    static std::array<uint32_t, kCount> m = [] {
        std::array<uint32_t, kCount> mm;
        // All bits set means every pair collides.
        mm.fill(~0u);
        return mm;
    }();
    return m;
}

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        // Without the empty test, looking up an empty name would return the first unnamed layer
        // instead of -1.
        if (!names[i].empty() && names[i] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return "";
    return Names()[layer];
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing. With the default names, "Ground" and "Obstacle" give 1024 +
        // 2048 = 3072.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

bool Layers::IsTag(std::string_view tag) {
    auto& tags = Tags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

void Layers::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

void Layers::AddTag(std::string tag) {
    if (!IsTag(tag)) Tags().push_back(std::move(tag));
}

bool Layers::Collide(int a, int b) {
    // Out-of-range layers count as colliding, like pairs never switched off, while SetCollide
    // ignores them.
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return true;
    return (Matrix()[a] >> b) & 1u;
}

void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
    auto& m = Matrix();
    if (collide) {
        // For layers 8 and 9 this sets bit 9 of row 8, then bit 8 of row 9.
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

void Layers::ResetToDefaults() {
    Names() = DefaultNames();
    Tags() = DefaultTags();
    Matrix().fill(~0u);
}

}  // namespace pg
