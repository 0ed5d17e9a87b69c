#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Rect.h"

namespace pg {

class Texture;

// Shape builders shared by the graphics. Shapes are given in a graphic's local space and
// mapped to screen pixels by its local-to-world matrix; uvs come from where a vertex lies in
// the reference rectangle `uvRect` mapped onto [uvMin, uvMax].
struct UiShapeBuilder {
    Mat4 localToWorld{1.0f};
    Rect uvRect;
    Vec2 uvMin{0.0f}, uvMax{1.0f};
    const Texture* texture = nullptr;
    bool alphaOnly = false;
    // Width of the anti-aliased edge in local units (one screen pixel).
    float feather = 1.0f;

    UiVertex Vertex(const Vec2& local, const Color& color) const;
    void AddRect(UiDrawList& list, const Rect& r, const Color& color) const;
    // A rectangle with circular corners and a one-pixel soft edge, so it looks smooth
    // without textures.
    void AddRoundedRect(UiDrawList& list, const Rect& r, float radius, const Color& color) const;
    // A convex polygon fanned from its first point.
    void AddConvex(UiDrawList& list, const std::vector<Vec2>& points, const Color& color) const;
    // A ring between two radii, soft at both edges; colorAt gives the colour at an angle.
    template <class ColorAt>
    void AddRing(UiDrawList& list, const Vec2& centre, float inner, float outer, int segments,
                 ColorAt&& colorAt) const;
};

template <class ColorAt>
void UiShapeBuilder::AddRing(UiDrawList& list, const Vec2& centre, float inner, float outer,
                             int segments, ColorAt&& colorAt) const {
    std::vector<UiVertex> v;
    std::vector<uint32_t> idx;
    const float radii[4] = {inner - feather * 0.5f, inner + feather * 0.5f, outer - feather * 0.5f,
                            outer + feather * 0.5f};
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 dir(std::cos(a), std::sin(a));
        Color c = colorAt(a);
        Color clear = c;
        clear.a = 0.0f;
        for (int k = 0; k < 4; ++k) {
            v.push_back(
                Vertex(centre + dir * std::max(radii[k], 0.0f), (k == 0 || k == 3) ? clear : c));
        }
        if (i == 0) continue;
        auto base = static_cast<uint32_t>(v.size()) - 8;
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t a0 = base + k, a1 = base + k + 1, b0 = base + 4 + k, b1 = base + 4 + k + 1;
            for (uint32_t q : {a0, b0, b1, a0, b1, a1})
                idx.push_back(q);
        }
    }
    list.AddTriangles(v, idx, texture, alphaOnly);
}

}  // namespace pg
