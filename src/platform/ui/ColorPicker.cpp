/*
 * Draws a hue ring around a saturation and value triangle and turns pointer positions on either
 * into a colour. OnPointerDown chooses the ring or the triangle, and DragTo then changes only that
 * part until release. The state is hue, saturation, value and alpha instead of RGB, so the hue
 * survives while the colour is grey or black. Hit-testing, dragging and drawing all take their
 * layout from GetGeometry, which keeps the markers where the colour was picked.
 */
#include "platform/ui/ColorPicker.h"

#include <vector>

#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

namespace pg {

void ColorPicker::Reflect(Reflector<ColorPicker>& r) {
    r.Base<Graphic>();
    r.Field("ringWidth", &ColorPicker::ringWidth).Range(0.05f, 0.5f);
    r.Field("onColorChanged", &ColorPicker::onColorChanged);
}

Color ColorPicker::HsvToRgb(float h, float s, float v) {
    // Wraps the hue into one turn, so -0.25 becomes 0.75.
    h = h - std::floor(h);
    float c = v * s;
    float hp = h * 6.0f;
    // x is the channel that ramps within a sixth of the circle. Hue 0.25 at full saturation and
    // value gives hp 1.5 and x 0.5, hence case 1 and (0.5, 1, 0).
    float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    Vec3 rgb(0.0f);
    switch (static_cast<int>(hp) % 6) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    rgb += Vec3(v - c);
    return {rgb.x, rgb.y, rgb.z, 1.0f};
}

// A grey input leaves h untouched, so the caller must pass in a hue that already holds a value.
void ColorPicker::RgbToHsv(const Color& c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0.0f;
    if (d <= 0) return;  // grey: the hue stays where it was
    if (mx == c.r) {
        h = (c.g - c.b) / d;
    } else if (mx == c.g) {
        h = 2.0f + (c.b - c.r) / d;
    } else {
        h = 4.0f + (c.r - c.g) / d;
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
    if (h < 0) h += 1.0f;
}

Color ColorPicker::GetColor() const {
    Color c = HsvToRgb(hue_, saturation_, value_);
    c.a = alpha_;
    return c;
}

// Does not invoke onColorChanged; only DragTo does.
void ColorPicker::SetColor(const Color& c) {
    RgbToHsv({math::Clamp01(c.r), math::Clamp01(c.g), math::Clamp01(c.b)}, hue_, saturation_,
             value_);
    alpha_ = math::Clamp01(c.a);
}

ColorPicker::Geometry ColorPicker::GetGeometry() const {
    Geometry g;
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    g.centre = r.center();
    g.outer = std::min(r.width, r.height) * 0.5f;
    g.inner = g.outer * (1.0f - math::Clamp01(ringWidth));
    // Slightly less than the inner radius, to leave a gap before the ring. A 200 x 200 rectangle
    // with ringWidth 0.2 gives outer 100, inner 80 and corners 75.2 from the centre.
    float tri = g.inner * 0.94f;
    // The triangle turns with the hue, so its hue corner points at the matching place on the ring.
    float a = hue_ * 2.0f * math::kPi;
    auto at = [&](float angle) { return g.centre + tri * Vec2(std::cos(angle), std::sin(angle)); };
    g.hueCorner = at(a);
    g.whiteCorner = at(a + 2.0f * math::kPi / 3.0f);
    g.blackCorner = at(a + 4.0f * math::kPi / 3.0f);
    return g;
}

namespace {
// The weights of a, b and c sum to 1, and a negative one means p lies beyond the opposite edge. A
// triangle with no area gives all the weight to a.
Vec3 Barycentric(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    Vec2 v0 = b - a, v1 = c - a, v2 = p - a;
    float d = v0.x * v1.y - v1.x * v0.y;
    if (std::abs(d) < 1e-9f) return {1, 0, 0};
    float v = (v2.x * v1.y - v1.x * v2.y) / d;
    float w = (v0.x * v2.y - v2.x * v0.y) / d;
    return {1.0f - v - w, v, w};
}
Vec2 ClosestOnSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    Vec2 ab = b - a;
    float t = math::Clamp01(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f));
    return a + ab * t;
}
}  // namespace

bool ColorPicker::Raycast(const Vec2& screen) const {
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    Geometry g = GetGeometry();
    return glm::length(rt->ScreenToLocal(screen) - g.centre) <= g.outer;
}

void ColorPicker::OnPointerDown(const PointerEventData& e) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Geometry g = GetGeometry();
    float d = glm::length(rt->ScreenToLocal(e.position) - g.centre);
    // Decided once per press, so a drag may stray over the other part without changing it. The
    // gaps between triangle and ring count as triangle.
    drag_ = d >= g.inner ? Drag::Hue : Drag::Triangle;
    DragTo(e.position);
}

void ColorPicker::OnDrag(const PointerEventData& e) {
    if (drag_ != Drag::None) DragTo(e.position);
}

void ColorPicker::OnPointerUp(const PointerEventData&) {
    drag_ = Drag::None;
}

void ColorPicker::DragTo(const Vec2& screen) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Geometry g = GetGeometry();
    Vec2 p = rt->ScreenToLocal(screen);
    Color before = GetColor();
    if (drag_ == Drag::Hue) {
        Vec2 d = p - g.centre;
        // At the exact centre the angle has no meaning, so the hue stays.
        if (glm::dot(d, d) < 1e-9f) return;
        // atan2 covers half a turn either way, so the lower half gives negative values: -0.25
        // becomes 0.75.
        float h = std::atan2(d.y, d.x) / (2.0f * math::kPi);
        hue_ = h < 0 ? h + 1.0f : h;
    } else {
        Vec3 b = Barycentric(p, g.hueCorner, g.whiteCorner, g.blackCorner);
        if (b.x < 0 || b.y < 0 || b.z < 0) {
            // Outside: the nearest point of the triangle's edges.
            Vec2 best = ClosestOnSegment(p, g.hueCorner, g.whiteCorner);
            for (Vec2 q : {ClosestOnSegment(p, g.whiteCorner, g.blackCorner),
                           ClosestOnSegment(p, g.blackCorner, g.hueCorner)}) {
                if (glm::distance2(p, q) < glm::distance2(p, best)) best = q;
            }
            // Rounding can leave a weight just below zero for a point on an edge, hence the clamp.
            b = glm::clamp(Barycentric(best, g.hueCorner, g.whiteCorner, g.blackCorner), 0.0f,
                           1.0f);
        }
        // Colour = a * hue + b * white: value is a + b, saturation a / (a + b).
        value_ = math::Clamp01(b.x + b.y);
        saturation_ = value_ > 1e-6f ? math::Clamp01(b.x / value_) : 0.0f;
    }
    // Compares resulting colours, so turning the ring while the colour is grey moves the hue
    // without invoking the event.
    if (GetColor() != before) onColorChanged.Invoke();
}

// Also records the state it compares, so a true answer is given once per change. Alpha is left out
// because Populate does not draw it.
bool ColorPicker::ContentChanged() {
    Vec4 now(ringWidth, hue_, saturation_, value_);
    if (now == drawn_) return false;
    drawn_ = now;
    return true;
}

void ColorPicker::Populate(UiDrawList& list, const UiBuildContext& ctx) {
    (void)ctx;
    if (!rectTransform()) return;
    Geometry g = GetGeometry();
    if (g.outer <= 0) return;
    UiShapeBuilder b;
    b.localToWorld = transform()->localToWorldMatrix();
    float ppu = std::abs(transform()->lossyScale().x);
    // One screen pixel in local units: a scale of 0.5 gives a feather of 2.
    b.feather = ppu > 1e-6f ? 1.0f / ppu : 1.0f;
    Color tint = drawColor();

    b.AddRing(list, g.centre, g.inner, g.outer, 120,
              [&](float a) { return HsvToRgb(a / (2.0f * math::kPi), 1.0f, 1.0f) * tint; });
    // Vertex colours interpolate exactly like the barycentric mapping DragTo reads back.
    std::vector<UiVertex> tri = {b.Vertex(g.hueCorner, HsvToRgb(hue_, 1, 1) * tint),
                                 b.Vertex(g.whiteCorner, Color::White() * tint),
                                 b.Vertex(g.blackCorner, Color::Black() * tint)};
    list.AddTriangles(tri, {0, 1, 2});

    // Markers: a ring on the hue and one on the picked point, dark on light colours.
    float markR = (g.outer - g.inner) * 0.32f;
    float ha = hue_ * 2.0f * math::kPi;
    Vec2 hueMark = g.centre + (g.inner + g.outer) * 0.5f * Vec2(std::cos(ha), std::sin(ha));
    // The reverse of DragTo's mapping: saturation 0.6 and value 0.5 give weights 0.3, 0.2 and 0.5
    // again.
    float a = saturation_ * value_, w = value_ - a;
    Vec2 svMark = g.hueCorner * a + g.whiteCorner * w + g.blackCorner * (1.0f - value_);
    Color dark{0.1f, 0.1f, 0.1f, tint.a}, light{1.0f, 1.0f, 1.0f, tint.a};
    // At least two feathers wide, so a small picker's markers do not fade away.
    float thickness = std::max(2.0f * b.feather, markR * 0.3f);
    b.AddRing(list, hueMark, markR - thickness, markR, 32, [&](float) { return dark; });
    Color svMarkColor = value_ > 0.6f && saturation_ < 0.5f ? dark : light;
    b.AddRing(list, svMark, markR - thickness, markR, 32, [&](float) { return svMarkColor; });
}

}  // namespace pg
