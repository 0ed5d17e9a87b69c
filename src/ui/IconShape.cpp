#include "ui/IconShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/ui/Image.h"

namespace pg {

std::map<IconShape::DrawKey, std::weak_ptr<Texture>> IconShape::drawn_;

namespace {
// Samples per pixel along each axis: enough for edges that stay soft when scaled up.
constexpr int kSamples = 4;

float Cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Even-odd rule over a closed outline.
template <size_t N>
bool InPolygon(const std::array<Vec2, N>& v, Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            in = !in;
        }
    }
    return in;
}

bool InRoundedBox(Vec2 lo, Vec2 hi, float radius, Vec2 p) {
    Vec2 q = glm::clamp(p, lo + radius, hi - radius);
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y &&
           glm::distance(p, q) <= radius;
}

bool InStar(Vec2 p) {
    // Five points; the lower two sit above the box's bottom, so the star is lifted to centre it.
    constexpr float kOuter = 0.5f, kInner = 0.5f * 0.45f, kLift = 0.045f;
    std::array<Vec2, 10> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        float a = math::kPi * 0.5f + static_cast<float>(i) * math::kPi / 5.0f;
        float r = i % 2 == 0 ? kOuter : kInner;
        v[i] = Vec2(std::cos(a) * r, std::sin(a) * r - kLift);
    }
    return InPolygon(v, p);
}

bool InVideo(Vec2 p) {
    // A film camera: the body and its lens cone to the right.
    return InRoundedBox({-0.46f, -0.27f}, {0.16f, 0.27f}, 0.08f, p) ||
           InTriangle({0.10f, 0.0f}, {0.46f, 0.26f}, {0.46f, -0.26f}, p);
}

bool InGear(Vec2 p) {
    constexpr int kTeeth = 8;
    float r = glm::length(p);
    if (r < 0.15f || r > 0.48f) return false;
    float turn = std::atan2(p.y, p.x) / (2.0f * math::kPi) * static_cast<float>(kTeeth);
    float phase = turn - std::floor(turn);
    return r <= (phase < 0.5f ? 0.48f : 0.36f);
}
}  // namespace

void IconShape::Reflect(Reflector<IconShape>& r) {
    r.Field("shape", &IconShape::shape);
    r.Field("resolution", &IconShape::resolution);
    r.Field("outline", &IconShape::outline);
}

bool IconShape::Inside(Shape s, Vec2 p) {
    switch (s) {
        case Shape::Star:
            return InStar(p);
        case Shape::Video:
            return InVideo(p);
        case Shape::Gear:
            return InGear(p);
    }
    return false;
}

std::shared_ptr<Texture> IconShape::Draw(Shape s, int size, float outline) {
    size = std::clamp(size, 8, 512);
    outline = std::isfinite(outline) ? std::clamp(outline, 0.0f, 0.2f) : 0.0f;
    DrawKey key{s, size, outline};
    if (auto hit = drawn_[key].lock()) return hit;

    // The shape shrinks so that its rim still fits the square.
    const float scale = 1.0f + 2.0f * outline;
    const float pixel = 1.0f / static_cast<float>(size);
    auto at = [size](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
    };
    std::vector<float> fill(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples);
                    hits += Inside(s, (p * pixel - 0.5f) * scale) ? 1 : 0;
                }
            }
            fill[at(x, y)] = static_cast<float>(hits) / (kSamples * kSamples);
        }
    }

    // The rim: the coverage grown by the outline's radius, with a one-pixel ramp at its edge.
    const float radius = outline * static_cast<float>(size);
    const int reach = static_cast<int>(std::ceil(radius + 0.5f));
    const Color kRim{0.04f, 0.05f, 0.07f, 1.0f};
    auto texture = std::make_shared<Texture>(size, size, TextureFormat::RGBA32, false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float f = fill[at(x, y)];
            if (outline <= 0.0f) {
                texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, f));
                continue;
            }
            float rim = 0.0f;
            for (int qy = std::max(0, y - reach); qy <= std::min(size - 1, y + reach); ++qy) {
                for (int qx = std::max(0, x - reach); qx <= std::min(size - 1, x + reach); ++qx) {
                    float q = fill[at(qx, qy)];
                    if (q <= rim) continue;
                    float d = std::hypot(static_cast<float>(qx - x), static_cast<float>(qy - y));
                    rim = std::max(rim, q * std::clamp(radius + 0.5f - d, 0.0f, 1.0f));
                }
            }
            float a = f + (1.0f - f) * rim;
            // Clear pixels keep the rim's colour so that filtering leaves no light fringe.
            float white = a > 0.0f ? f / a : 0.0f;
            texture->SetPixel(
                x, y,
                Color(math::Lerp(kRim.r, 1.0f, white), math::Lerp(kRim.g, 1.0f, white),
                      math::Lerp(kRim.b, 1.0f, white), a));
        }
    }
    texture->name = "icon " + PgEnumTable(static_cast<Shape*>(nullptr)).NameOf(s);
    texture->Apply();
    drawn_[key] = texture;
    return texture;
}

void IconShape::Awake() {
    Image* image = GetComponent<Image>();
    if (!image) {
        Log::Warning("IconShape on \"" + gameObject()->name() + "\" has no Image to draw into");
        return;
    }
    auto size = static_cast<float>(std::clamp(resolution, 8, 512));
    image->sprite = Sprite::Create(Draw(shape, resolution, outline), Vec4(0.0f, 0.0f, size, size));
    image->cornerRadius = 0.0f;
}

}  // namespace pg
