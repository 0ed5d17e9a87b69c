/*
 * Keeps keys sorted by time and interpolates between the two around a given time. The constructor
 * sorts and AddKey inserts in place, because the binary search in Evaluate relies on that order.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>

namespace pg {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
    c.MakeLinear();
    return c;
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0, value, 0, 0}});
}

// Each tangent is the slope towards that neighbour: from (0, 0) to (2, 10) both facing tangents
// are 5. The outer sides of the end keys, and segments of zero length, get 0.
void AnimationCurve::MakeLinear() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        float in = 0.0f, out = 0.0f;
        if (i > 0) {
            float dt = keys_[i].time - keys_[i - 1].time;
            in = dt > 0 ? (keys_[i].value - keys_[i - 1].value) / dt : 0.0f;
        }
        if (i + 1 < keys_.size()) {
            float dt = keys_[i + 1].time - keys_[i].time;
            out = dt > 0 ? (keys_[i + 1].value - keys_[i].value) / dt : 0.0f;
        }
        keys_[i].inTangent = in;
        keys_[i].outTangent = out;
    }
}

void AnimationCurve::AddKey(float time, float value) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    keys_.insert(it, CurveKey{time, value, 0, 0});
    // This recomputes all keys, so tangents passed to the constructor are replaced.
    MakeLinear();
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // A finite time that gets here lies strictly between the first and last keys, so both it and
    // it - 1 are valid.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *it;
    const CurveKey& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, hence the factor dt. For (0, 0) to (2, 10) with slope 5, time
    // 1 gives 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace pg
