/*
 * Turns an image's settings into draw-list shapes and reports whether those settings changed since
 * the last check. Populate works in the rectangle's local space: it fills a shape builder with
 * matrix, edge feather and sprite coordinates, then adds a rounded rectangle or, for a partial
 * radial fill, the polygon from RadialPolygon. That polygon gets its outline from RoundedBoundary,
 * one ray angle at a time. ContentChanged stores the new snapshot when it finds a difference, so a
 * change is reported once.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGeometry.h"

namespace pg {

void Image::Reflect(Reflector<Image>& r) {
    r.Base<Graphic>();
    r.Field("type", &Image::type);
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillOrigin", &Image::fillOrigin);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("fillAmount", &Image::fillAmount_).Range(0.0f, 1.0f);
    r.Field("cornerRadius", &Image::cornerRadius);
}

namespace {

// The boundary of rect r hit by a ray from its centre at angle a (radians).
// Where the ray from the centre at angle `a` leaves the rectangle with rounded corners.
Vec2 RoundedBoundary(const Rect& r, float radius, float a) {
    Vec2 d(std::cos(a), std::sin(a));
    Vec2 half = r.size() * 0.5f;
    // Capped at the smaller half-extent so that inner cannot go negative: a 100 by 40 rectangle
    // allows at most 20.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // Distances along the ray to the vertical and to the horizontal sides; the nearer is the hit.
    // A ray parallel to one pair gets a huge distance there, so the other pair wins without a
    // division by zero.
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    Vec2 p = d * std::min(tx, ty);
    Vec2 inner = half - Vec2(radius);
    if (radius > 0.0f && std::abs(p.x) > inner.x && std::abs(p.y) > inner.y) {
        // Through a corner: the far crossing of the corner's circle.
        Vec2 k(std::copysign(inner.x, d.x), std::copysign(inner.y, d.y));
        // Solves |t * d - k| = radius for the larger t. With half-extents of 50, radius 20 and a
        // 45 degree ray, k is (30, 30) and disc is 400, so t is about 62.4 and p about (44.1,
        // 44.1).
        float b = glm::dot(d, k);
        float disc = b * b - (glm::dot(k, k) - radius * radius);
        p = d * (b + std::sqrt(std::max(disc, 0.0f)));
    }
    return r.center() + p;
}

// The filled wedge: centre, the start of the sweep, every corner it passes (and, around
// rounded corners, enough steps to follow the curve), its end.
std::vector<Vec2> RadialPolygon(const Rect& r, float radius, int origin, bool clockwise,
                                float amount) {
    const float starts[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};
    float start = starts[std::clamp(origin, 0, 3)];
    float sweep = 2.0f * math::kPi * amount * (clockwise ? -1.0f : 1.0f);
    Vec2 half = r.size() * 0.5f;
    std::vector<float> inside;
    float cornerAngles[4] = {std::atan2(-half.y, half.x), std::atan2(half.y, half.x),
                             std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x)};
    for (float c : cornerAngles) {
        // Offset of the corner from the start along the sweep direction, in [0, 2pi).
        float off = clockwise ? start - c : c - start;
        // The difference stays above -2pi, so adding 4pi keeps fmod's input, and with it the
        // result, from being negative.
        off = std::fmod(off + 4.0f * math::kPi, 2.0f * math::kPi);
        if (off > 1e-5f && off < std::abs(sweep)) inside.push_back(off);
    }
    if (radius > 0.0f) {
        constexpr int kSteps = 64;
        for (int i = 1; i < kSteps; ++i) {
            float off = 2.0f * math::kPi * static_cast<float>(i) / kSteps;
            if (off < std::abs(sweep)) inside.push_back(off);
        }
    }
    // Corners and curve steps were collected separately; sorting makes the outline follow the
    // sweep. A quarter fill clockwise from the top of a square gives the angles pi/2, pi/4 and 0:
    // top middle, top right corner, right middle.
    std::sort(inside.begin(), inside.end());
    std::vector<float> angles = {start};
    for (float off : inside)
        angles.push_back(start + (clockwise ? -off : off));
    angles.push_back(start + sweep);
    std::vector<Vec2> points = {r.center()};
    for (float a : angles)
        points.push_back(RoundedBoundary(r, radius, a));
    return points;
}

}  // namespace

bool Image::ContentChanged() {
    ContentKey key;
    if (sprite) {
        key.sprite = sprite.get();
        key.spriteRect = sprite->rect;
        if (const Texture* tex = sprite->texture.get()) {
            key.texture = tex;
            key.textureWidth = tex->width();
            key.textureHeight = tex->height();
        }
    }
    key.type = type;
    key.fillMethod = fillMethod;
    key.fillOrigin = fillOrigin;
    key.fillClockwise = fillClockwise;
    key.fillAmount = fillAmount_;
    key.cornerRadius = cornerRadius;
    if (key == content_) return false;
    content_ = key;
    return true;
}

void Image::Populate(UiDrawList& list, const UiBuildContext& ctx) {
    (void)ctx;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0 || r.height <= 0) return;

    UiShapeBuilder b;
    b.localToWorld = transform()->localToWorldMatrix();
    b.uvRect = r;
    float pixelsPerUnit = std::abs(transform()->lossyScale().x);
    // One pixel in local units: 0.5 at scale 2. A scale near zero falls back to 1 instead of being
    // divided by.
    b.feather = pixelsPerUnit > 1e-6f ? 1.0f / pixelsPerUnit : 1.0f;
    if (sprite && sprite->texture) {
        const Texture& tex = *sprite->texture;
        b.texture = &tex;
        Vec2 texSize(static_cast<float>(tex.width()), static_cast<float>(tex.height()));
        b.uvMin = Vec2(sprite->rect.x, sprite->rect.y) / texSize;
        b.uvMax = Vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / texSize;
    }
    Color c = drawColor();
    if (c.a <= 0.0f) return;

    if (type == Type::Simple) return b.AddRoundedRect(list, r, cornerRadius, c);

    float amount = fillAmount();
    if (amount <= 0.0f) return;
    Rect filled = r;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            filled.width = r.width * amount;
            // Keeps the right edge in place: with x -50, width 100 and amount 0.25, the filled
            // part is 25 wide and starts at 25.
            if (fillOrigin == 1) filled.x = r.x + r.width - filled.width;
            return b.AddRoundedRect(list, filled, cornerRadius, c);
        case FillMethod::Vertical:
            filled.height = r.height * amount;
            if (fillOrigin == 1) filled.y = r.y + r.height - filled.height;
            return b.AddRoundedRect(list, filled, cornerRadius, c);
        case FillMethod::Radial360:
            // At a full turn the wedge would begin and end at the same boundary point, so the
            // whole shape is drawn instead.
            if (amount >= 1.0f) return b.AddRoundedRect(list, r, cornerRadius, c);
            return b.AddConvex(
                list, RadialPolygon(r, cornerRadius, fillOrigin, fillClockwise, amount), c);
    }
}

}  // namespace pg
