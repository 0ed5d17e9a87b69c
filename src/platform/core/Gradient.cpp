/*
 * Evaluates a gradient by sorting the keys once at construction and blending the two neighbours of
 * t. Colour and alpha use separate key lists through the same Blend, so their times need not line
 * up.
 */
#include "platform/core/Gradient.h"

#include <algorithm>

namespace pg {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : colorKeys_(std::move(colors)), alphaKeys_(std::move(alphas)) {
    // Stable, so keys sharing a time keep the order they were given in.
    std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
}

namespace {
template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            // With keys at 0.2 and 0.6, t = 0.3 gives 0.1 / 0.4, a quarter of the way.
            float s = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
            Value a = get(keys[i - 1]), b = get(keys[i]);
            return a + (b - a) * s;
        }
    }
    // A NaN t fails every comparison above and ends here.
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    // Without colour keys the result is white, and without alpha keys it is opaque.
    Vec3 rgb = Blend(colorKeys_, t, Vec3(1.0f), [](const GradientColorKey& k) {
        return Vec3(k.color.r, k.color.g, k.color.b);
    });
    float a = Blend(alphaKeys_, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

}  // namespace pg
