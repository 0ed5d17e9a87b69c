/*
 * Turns rectangles, convex polygons and rounded rectangles into triangles for a UiDrawList. Each
 * corner goes through Vertex, which applies the matrix and works out the uv, and each shape is
 * handed over with the builder's texture and alphaOnly setting. The methods change nothing in the
 * builder, so its fields must be set before a shape is added.
 */
#include "platform/ui/UiGeometry.h"

#include <cmath>

namespace pg {

namespace {
constexpr int kMinCornerSteps = 3;
constexpr int kMaxCornerSteps = 24;

// Unit directions around the four corners (from the bottom right, counter-clockwise) for each
// step count, computed once: rounded rectangles are the most common UI shape.
const std::vector<Vec2>& CornerDirections(int perCorner) {
    static const std::vector<std::vector<Vec2>> table = [] {
        std::vector<std::vector<Vec2>> t(kMaxCornerSteps + 1);
        const float startAngle[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};
        // Only entries 3 to 24 are filled, so callers must clamp their step count first.
        for (int steps = kMinCornerSteps; steps <= kMaxCornerSteps; ++steps) {
            std::vector<Vec2>& dirs = t[steps];
            dirs.reserve(static_cast<size_t>(4) * static_cast<size_t>(steps + 1));
            for (int c = 0; c < 4; ++c) {
                // Both ends of the arc are included, so three steps give four directions per
                // corner: -90, -60, -30 and 0 degrees for the first.
                for (int i = 0; i <= steps; ++i) {
                    float a = startAngle[c] + 0.5f * math::kPi * static_cast<float>(i) / steps;
                    dirs.emplace_back(std::cos(a), std::sin(a));
                }
            }
        }
        return t;
    }();
    return table[perCorner];
}
}  // namespace

UiVertex UiShapeBuilder::Vertex(const Vec2& local, const Color& color) const {
    Vec2 t(0.0f);
    // A reference rectangle without width or height would divide by zero; that axis stays at uvMin
    // instead.
    if (uvRect.width != 0) t.x = (local.x - uvRect.x) / uvRect.width;
    if (uvRect.height != 0) t.y = (local.y - uvRect.y) / uvRect.height;
    Vec2 uv = uvMin + (uvMax - uvMin) * t;
    return {Vec2(localToWorld * Vec4(local, 0.0f, 1.0f)), uv, color};
}

void UiShapeBuilder::AddRect(UiDrawList& list, const Rect& r, const Color& color) const {
    if (r.width <= 0 || r.height <= 0) return;
    std::vector<UiVertex> v = {Vertex(r.min(), color), Vertex({r.x + r.width, r.y}, color),
                               Vertex(r.max(), color), Vertex({r.x, r.y + r.height}, color)};
    list.AddTriangles(v, {0, 1, 2, 0, 2, 3}, texture, alphaOnly);
}

void UiShapeBuilder::AddConvex(UiDrawList& list, const std::vector<Vec2>& points,
                               const Color& color) const {
    if (points.size() < 3) return;
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    v.reserve(points.size());
    for (const Vec2& p : points)
        v.push_back(Vertex(p, color));
    for (uint32_t i = 1; i + 1 < points.size(); ++i) {
        for (uint32_t q : {0u, i, i + 1})
            idx.push_back(q);
    }
    list.AddTriangles(v, idx, texture, alphaOnly);
}

void UiShapeBuilder::AddRoundedRect(UiDrawList& list, const Rect& r, float radius,
                                    const Color& color) const {
    if (r.width <= 0 || r.height <= 0) return;
    // Limited to half the shorter side so that neighbouring corners cannot overlap.
    radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (radius <= 0.0f) return AddRect(list, r, color);

    // Outline as seen on screen; the inner copy is inset half a pixel and opaque, the outer
    // one outset half a pixel and clear, and the strip between them is the soft edge.
    float radiusPixels = radius / std::max(feather, 1e-6f);
    // About one step per two pixels of radius: a radius of 20 with a feather of 0.5 is 40 pixels
    // and gets 20 steps.
    int perCorner =
        std::clamp(static_cast<int>(radiusPixels * 0.5f), kMinCornerSteps, kMaxCornerSteps);
    // Must follow the same corner order as CornerDirections, since i / perSide below picks the
    // centre for each direction.
    const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    const std::vector<Vec2>& dirs = CornerDirections(perCorner);
    const auto n = static_cast<uint32_t>(dirs.size());
    Color clear = color;
    clear.a = 0.0f;
    float half = feather * 0.5f;
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    v.reserve(1 + 2 * n);
    idx.reserve(static_cast<size_t>(9) * n);
    v.push_back(Vertex(r.center(), color));
    const uint32_t perSide = n / 4;
    for (uint32_t i = 0; i < n; ++i) {
        const Vec2& anchor = centres[i / perSide];
        // The floor of zero keeps a radius under half a feather from pushing the inner point
        // through its centre.
        v.push_back(Vertex(anchor + dirs[i] * std::max(radius - half, 0.0f), color));
        v.push_back(Vertex(anchor + dirs[i] * (radius + half), clear));
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t j = (i + 1) % n;
        uint32_t in0 = 1 + 2 * i, out0 = 2 + 2 * i, in1 = 1 + 2 * j, out1 = 2 + 2 * j;
        // One triangle from the centre fills the inside and two make the soft strip. For i = 0 the
        // inner vertices are 1 and 3, the outer 2 and 4; j wraps round to close the outline.
        for (uint32_t q : {0u, in0, in1, in0, out0, out1, in0, out1, in1})
            idx.push_back(q);
    }
    list.AddTriangles(v, idx, texture, alphaOnly);
}

}  // namespace pg
