#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

// The project's named layers (0..31) and tags. Defaults cover what the game needs; the
// project file (assets/project.json) may add more.
class Layers {
public:
    static constexpr int kCount = 32;
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static bool IsTag(std::string_view tag);
    static void SetLayerName(int layer, std::string name);
    static void AddTag(std::string tag);
    static void ResetToDefaults();
    // Whether two layers collide (symmetric); all pairs do unless switched off.
    static bool Collide(int a, int b);
    static void SetCollide(int a, int b, bool collide);

private:
    static std::array<std::string, kCount>& Names();
    static std::vector<std::string>& Tags();
    static std::array<uint32_t, kCount>& Matrix();
};

// A set of layers, as a bit mask.
struct LayerMask {
    int value = ~0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1; }
};

}  // namespace pg
