#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace pg {

struct GradientColorKey {
    float time = 0.0f;
    Color color;
};

struct GradientAlphaKey {
    float time = 0.0f;
    float alpha = 1.0f;
};

// Colour and alpha keys over 0..1, blended linearly; outside the keys the end keys hold.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Color Evaluate(float t) const;
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace pg
