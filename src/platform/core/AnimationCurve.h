#pragma once
#include <vector>

namespace pg {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A float-to-float curve through keys (cubic Hermite between keys); before the first key it
// holds the first value, after the last key the last value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value);

    float Evaluate(float time) const;
    // Adds a key and gives the keys around it linear tangents.
    void AddKey(float time, float value);
    const std::vector<CurveKey>& keys() const { return keys_; }
    // Sets every key's tangents to the slopes of its neighbouring segments (linear segments).
    void MakeLinear();

private:
    std::vector<CurveKey> keys_;
};

}  // namespace pg
