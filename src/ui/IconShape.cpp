#include "ui/IconShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/ui/Image.h"

namespace pg {

std::map<IconShape::DrawKey, std::weak_ptr<Texture>> IconShape::drawn_;
std::map<IconShape::DrawKey, std::vector<uint8_t>> IconShape::painted_;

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

// Five points; the lower two sit above the box's bottom, so the star is lifted to centre it.
// Worked out once: a drawn star asks for its outline at every sample.
std::array<Vec2, 10> StarOutline() {
    constexpr float kOuter = 0.5f, kInner = 0.5f * 0.45f, kLift = 0.045f;
    std::array<Vec2, 10> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        float a = math::kPi * 0.5f + static_cast<float>(i) * math::kPi / 5.0f;
        float r = i % 2 == 0 ? kOuter : kInner;
        v[i] = Vec2(std::cos(a) * r, std::sin(a) * r - kLift);
    }
    return v;
}

const std::array<Vec2, 10>& Star() {
    static const std::array<Vec2, 10> kOutline = StarOutline();
    return kOutline;
}

bool InStar(Vec2 p) {
    return InPolygon(Star(), p);
}

// Where each edge of a closed outline crosses the line y (InPolygon's sums for a sample on
// it): a sample at x is inside when it lies left of an odd number of the crossings.
template <size_t N>
int Crossings(const std::array<Vec2, N>& v, float y, std::array<float, N>& xs) {
    int n = 0;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        if ((v[i].y > y) != (v[j].y > y))
            xs[static_cast<size_t>(n++)] =
                (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x;
    }
    return n;
}

// Per pixel, the share of its kSamples^2 samples inside the shape. The star, a polygon, finds
// its edge crossings once per row of samples; the other shapes test each sample.
std::vector<float> Coverage(IconShape::Shape s, int size, float scale) {
    const float pixel = 1.0f / static_cast<float>(size);
    std::vector<int> hits(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    for (int y = 0; y < size; ++y) {
        for (int sy = 0; sy < kSamples; ++sy) {
            const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples;
            const float qy = (py * pixel - 0.5f) * scale;
            std::array<float, 10> xs{};
            const int n = s == IconShape::Shape::Star ? Crossings(Star(), qy, xs) : 0;
            for (int x = 0; x < size; ++x) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float px =
                        static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples;
                    const float qx = (px * pixel - 0.5f) * scale;
                    bool in = false;
                    if (s == IconShape::Shape::Star) {
                        for (int k = 0; k < n; ++k)
                            in = in != (qx < xs[static_cast<size_t>(k)]);
                    } else {
                        in = IconShape::Inside(s, Vec2(qx, qy));
                    }
                    hits[static_cast<size_t>(y) * static_cast<size_t>(size) +
                         static_cast<size_t>(x)] += in ? 1 : 0;
                }
            }
        }
    }
    std::vector<float> fill(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        fill[i] = static_cast<float>(hits[i]) / (kSamples * kSamples);
    return fill;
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
    if (r <= 0.36f) return true;  // inside the teeth's roots: no angle needed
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
    std::vector<uint8_t>& pixels = painted_[key];
    if (pixels.empty()) pixels = Paint(s, size, outline);
    auto texture = std::make_shared<Texture>(size, size, TextureFormat::RGBA32, false);
    texture->pixels() = pixels;
    texture->name = "icon " + PgEnumTable(static_cast<Shape*>(nullptr)).NameOf(s);
    texture->Apply();
    drawn_[key] = texture;
    return texture;
}

std::vector<uint8_t> IconShape::Paint(Shape s, int size, float outline) {
    // The shape shrinks so that its rim still fits the square.
    const std::vector<float> fill = Coverage(s, size, 1.0f + 2.0f * outline);
    auto at = [size](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x);
    };

    // The rim: the coverage grown by the outline's radius, with a one-pixel ramp at its edge.
    // The ramp's weight depends only on the offset, so the offsets it reaches are listed once.
    const float radius = outline * static_cast<float>(size);
    const int reach = static_cast<int>(std::ceil(radius + 0.5f));
    struct Offset {
        int dx, dy;
        float weight;
    };
    std::vector<Offset> ring;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
            float w = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (w > 0.0f) ring.push_back({dx, dy, w});
        }
    }
    // Heaviest first, so that a pixel next to the shape reaches a full rim (and stops) soon.
    std::stable_sort(ring.begin(), ring.end(),
                     [](const Offset& a, const Offset& b) { return a.weight > b.weight; });
    // Covered samples in the square [0, x) x [0, y), so a pixel with nothing covered within
    // reach skips the ring: its rim is nothing.
    const size_t side = static_cast<size_t>(size) + 1;
    std::vector<int> covered(side * side, 0);
    auto sum = [&](int x, int y) -> int& {
        return covered[static_cast<size_t>(y) * side + static_cast<size_t>(x)];
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            sum(x + 1, y + 1) =
                (fill[at(x, y)] > 0.0f ? 1 : 0) + sum(x + 1, y) + sum(x, y + 1) - sum(x, y);
    auto anyCovered = [&](int x, int y) {
        int x0 = std::max(0, x - reach), y0 = std::max(0, y - reach);
        int x1 = std::min(size, x + reach + 1), y1 = std::min(size, y + reach + 1);
        return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0;
    };
    const Color kRim{0.04f, 0.05f, 0.07f, 1.0f};
    Texture texture(size, size, TextureFormat::RGBA32, false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float f = fill[at(x, y)];
            if (outline <= 0.0f) {
                texture.SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, f));
                continue;
            }
            // A covered pixel is the shape's whatever the rim, and no rim passes 1.
            float rim = 0.0f;
            if (f < 1.0f && anyCovered(x, y)) {
                for (const Offset& o : ring) {
                    if (rim >= 1.0f) break;
                    int qx = x + o.dx, qy = y + o.dy;
                    if (qx < 0 || qy < 0 || qx >= size || qy >= size) continue;
                    float q = fill[at(qx, qy)];
                    if (q > rim) rim = std::max(rim, q * o.weight);
                }
            }
            float a = f + (1.0f - f) * rim;
            // Clear pixels keep the rim's colour so that filtering leaves no light fringe.
            float white = a > 0.0f ? f / a : 0.0f;
            texture.SetPixel(x, y,
                             Color(math::Lerp(kRim.r, 1.0f, white), math::Lerp(kRim.g, 1.0f, white),
                                   math::Lerp(kRim.b, 1.0f, white), a));
        }
    }
    return std::move(texture.pixels());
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
