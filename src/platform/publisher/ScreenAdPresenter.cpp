#include "platform/publisher/ScreenAdPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Input.h"
#include "platform/render/Screen.h"

namespace pg {

namespace {
// Topmost first: the order close presses are tested in.
constexpr AdPanel kTopDown[] = {AdPanel::Rewarded,        AdPanel::Interstitial,
                                AdPanel::ConsentSettings, AdPanel::ConsentBanner,
                                AdPanel::CrossPromo,      AdPanel::Banner};

const Color kShade{0.05f, 0.05f, 0.08f, 0.96f};
const Color kCard{0.93f, 0.93f, 0.95f, 1.0f};
const Color kAccent{0.98f, 0.62f, 0.11f, 1.0f};
const Color kBannerBack{0.16f, 0.17f, 0.22f, 1.0f};
const Color kPromo{0.36f, 0.70f, 0.96f, 1.0f};
const Color kConsent{0.96f, 0.96f, 0.98f, 0.97f};
const Color kInk{0.12f, 0.12f, 0.16f, 1.0f};

void Rect(UiDrawList& l, float x0, float y0, float x1, float y1, const Color& c) {
    l.AddRect({x0, y0}, {x1, y1}, c);
}

// A line of given thickness from a to b.
void Bar(UiDrawList& l, Vec2 a, Vec2 b, float thickness, const Color& c) {
    Vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f) return;
    Vec2 n{-d.y / len * thickness * 0.5f, d.x / len * thickness * 0.5f};
    const Vec2 corners[4] = {a - n, b - n, b + n, a + n};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    l.AddQuad(corners, uvs, c);
}

void CloseButton(UiDrawList& l, const ScreenAdPresenter::Box& box, const Color& back,
                 const Color& ink) {
    Rect(l, box.min.x, box.min.y, box.max.x, box.max.y, back);
    float inset = (box.max.x - box.min.x) * 0.28f;
    float t = (box.max.x - box.min.x) * 0.12f;
    Vec2 a = box.min + Vec2(inset), b = box.max - Vec2(inset);
    Bar(l, a, b, t, ink);
    Bar(l, {a.x, b.y}, {b.x, a.y}, t, ink);
}

// Seven-segment digit in a box of w by h with its bottom-left corner at o.
void Digit(UiDrawList& l, int digit, Vec2 o, float w, float h, const Color& c) {
    // Segments a..g as bits, the usual layout.
    static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    int bits = kSegments[std::clamp(digit, 0, 9)];
    float t = w * 0.2f, m = h * 0.5f;
    auto on = [bits](int s) { return (bits >> s) & 1; };
    if (on(0)) Rect(l, o.x, o.y + h - t, o.x + w, o.y + h, c);                    // a: top
    if (on(1)) Rect(l, o.x + w - t, o.y + m, o.x + w, o.y + h, c);                // b: top right
    if (on(2)) Rect(l, o.x + w - t, o.y, o.x + w, o.y + m, c);                    // c: bottom right
    if (on(3)) Rect(l, o.x, o.y, o.x + w, o.y + t, c);                            // d: bottom
    if (on(4)) Rect(l, o.x, o.y, o.x + t, o.y + m, c);                            // e: bottom left
    if (on(5)) Rect(l, o.x, o.y + m, o.x + t, o.y + h, c);                        // f: top left
    if (on(6)) Rect(l, o.x, o.y + m - t * 0.5f, o.x + w, o.y + m + t * 0.5f, c);  // g: middle
}

void Number(UiDrawList& l, int value, Vec2 o, float w, float h, const Color& c) {
    std::string text = std::to_string(std::max(value, 0));
    for (char ch : text) {
        Digit(l, ch - '0', o, w, h, c);
        o.x += w * 1.4f;
    }
}

// Grey bars standing in for a line of text.
void TextLine(UiDrawList& l, float x, float y, float width, float height, const Color& c) {
    Rect(l, x, y, x + width, y + height, c);
}
}  // namespace

ScreenAdPresenter::ScreenAdPresenter(float bannerHeight) : bannerHeight_(bannerHeight) {
    list_.sortingOrder = kSortingOrder;
}

ScreenAdPresenter::~ScreenAdPresenter() {
    UiDrawSource::Unregister(this);
}

void ScreenAdPresenter::Open(AdPanel panel) {
    if (panel == AdPanel::Rewarded && !IsOpen(panel)) countdownStart_ = 0.0f;
    open_.insert(panel);
    UiDrawSource::Register(this);
}

void ScreenAdPresenter::Close(AdPanel panel) {
    open_.erase(panel);
    if (open_.empty()) UiDrawSource::Unregister(this);
}

ScreenAdPresenter::Box ScreenAdPresenter::PanelBox(AdPanel panel, float w, float h) const {
    float margin = std::round(w * 0.04f);
    switch (panel) {
        case AdPanel::Banner:
            return {{0, 0}, {w, bannerHeight_}};
        case AdPanel::CrossPromo: {
            float s = std::round(w * 0.24f);
            return {{margin, h - margin - s}, {margin + s, h - margin}};
        }
        case AdPanel::ConsentBanner: {
            float bottom = (IsOpen(AdPanel::Banner) ? bannerHeight_ : 0.0f) + margin;
            return {{margin, bottom}, {w - margin, bottom + std::round(h * 0.13f)}};
        }
        case AdPanel::ConsentSettings:
            return {{w * 0.1f, h * 0.25f}, {w * 0.9f, h * 0.75f}};
        case AdPanel::Interstitial:
        case AdPanel::Rewarded:
            return {{0, 0}, {w, h}};
    }
    return {};
}

ScreenAdPresenter::Box ScreenAdPresenter::CloseBox(AdPanel panel, float w, float h) const {
    if (panel == AdPanel::Banner) return {};
    Box p = PanelBox(panel, w, h);
    bool fullScreen = panel == AdPanel::Rewarded || panel == AdPanel::Interstitial;
    float size = std::round(fullScreen ? w * 0.11f : w * 0.075f);
    float inset = std::round(fullScreen ? w * 0.04f : size * 0.25f);
    return {{p.max.x - inset - size, p.max.y - inset - size}, {p.max.x - inset, p.max.y - inset}};
}

std::vector<AdPanel> ScreenAdPresenter::TakeCloseRequests(double now) {
    (void)now;
    // Before the frame's input is read, the pointer still holds last frame's press: each press
    // is seen exactly once.
    const Input& input = Input::Current();
    if (!input.pointerDown()) return {};
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vec2 p = input.pointerPosition();
    for (AdPanel panel : kTopDown) {
        if (!IsOpen(panel)) continue;
        if (CloseBox(panel, w, h).Contains(p)) return {panel};
        // A press anywhere else on a panel goes no further down.
        if (PanelBox(panel, w, h).Contains(p)) return {};
    }
    return {};
}

void ScreenAdPresenter::CollectUi(std::vector<const UiDrawList*>& out) {
    if (open_.empty()) return;
    Build(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    out.push_back(&list_);
}

void ScreenAdPresenter::Build(float w, float h) {
    UiDrawList& l = list_;
    l.Clear();
    const Color faint{0.55f, 0.56f, 0.62f, 1.0f};
    if (IsOpen(AdPanel::Banner)) {
        Box b = PanelBox(AdPanel::Banner, w, h);
        Rect(l, b.min.x, b.min.y, b.max.x, b.max.y, kBannerBack);
        float pad = bannerHeight_ * 0.15f;
        float icon = bannerHeight_ - 2 * pad;
        Rect(l, pad, pad, pad + icon, pad + icon, kAccent);
        TextLine(l, 2 * pad + icon, bannerHeight_ * 0.55f, w * 0.45f, bannerHeight_ * 0.14f, faint);
        TextLine(l, 2 * pad + icon, bannerHeight_ * 0.30f, w * 0.30f, bannerHeight_ * 0.10f, faint);
        Rect(l, w - pad - w * 0.2f, pad * 1.6f, w - pad, bannerHeight_ - pad * 1.6f, kPromo);
    }
    if (IsOpen(AdPanel::CrossPromo)) {
        Box b = PanelBox(AdPanel::CrossPromo, w, h);
        Rect(l, b.min.x, b.min.y, b.max.x, b.max.y, kPromo);
        float s = b.max.x - b.min.x;
        Rect(l, b.min.x + s * 0.2f, b.min.y + s * 0.25f, b.max.x - s * 0.2f, b.max.y - s * 0.3f,
             kCard);
        CloseButton(l, CloseBox(AdPanel::CrossPromo, w, h), kInk, kCard);
    }
    if (IsOpen(AdPanel::ConsentBanner)) {
        Box b = PanelBox(AdPanel::ConsentBanner, w, h);
        Rect(l, b.min.x, b.min.y, b.max.x, b.max.y, kConsent);
        float ph = b.max.y - b.min.y;
        for (int i = 0; i < 3; ++i) {
            TextLine(l, b.min.x + ph * 0.2f, b.max.y - ph * (0.35f + 0.2f * i),
                     w * (0.6f - 0.1f * i), ph * 0.08f, faint);
        }
        CloseButton(l, CloseBox(AdPanel::ConsentBanner, w, h), kAccent, kCard);
    }
    if (IsOpen(AdPanel::ConsentSettings)) {
        Rect(l, 0, 0, w, h, {0, 0, 0, 0.5f});
        Box b = PanelBox(AdPanel::ConsentSettings, w, h);
        Rect(l, b.min.x, b.min.y, b.max.x, b.max.y, kConsent);
        float pw = b.max.x - b.min.x, ph = b.max.y - b.min.y;
        for (int i = 0; i < 4; ++i) {
            float y = b.max.y - ph * (0.25f + 0.16f * i);
            TextLine(l, b.min.x + pw * 0.08f, y, pw * 0.55f, ph * 0.03f, faint);
            // A switch per purpose.
            Rect(l, b.max.x - pw * 0.25f, y - ph * 0.015f, b.max.x - pw * 0.08f, y + ph * 0.045f,
                 i % 2 ? faint : kAccent);
        }
        CloseButton(l, CloseBox(AdPanel::ConsentSettings, w, h), kInk, kCard);
    }
    for (AdPanel full : {AdPanel::Interstitial, AdPanel::Rewarded}) {
        if (!IsOpen(full)) continue;
        Rect(l, 0, 0, w, h, kShade);
        // The "video": a card with a play triangle.
        float cw = w * 0.84f, ch = cw * 0.75f;
        Vec2 c{w * 0.5f, h * 0.55f};
        Rect(l, c.x - cw * 0.5f, c.y - ch * 0.5f, c.x + cw * 0.5f, c.y + ch * 0.5f,
             full == AdPanel::Rewarded ? kPromo : kAccent);
        float t = ch * 0.22f;
        l.AddTriangles({{{c.x - t * 0.8f, c.y - t}, {0, 0}, kCard},
                        {{c.x + t, c.y}, {0, 0}, kCard},
                        {{c.x - t * 0.8f, c.y + t}, {0, 0}, kCard}},
                       {0, 1, 2});
        TextLine(l, c.x - cw * 0.35f, c.y - ch * 0.5f - h * 0.06f, cw * 0.7f, h * 0.018f, faint);
        TextLine(l, c.x - cw * 0.25f, c.y - ch * 0.5f - h * 0.09f, cw * 0.5f, h * 0.014f, faint);
        if (full == AdPanel::Rewarded) {
            float dh = h * 0.045f, dw = dh * 0.55f;
            float margin = w * 0.05f;
            Number(l, static_cast<int>(std::ceil(countdown_)), {margin, h - margin - dh}, dw, dh,
                   kCard);
            // Time left as a draining bar.
            countdownStart_ = std::max(countdownStart_, countdown_);
            float frac = countdownStart_ > 0.0f ? countdown_ / countdownStart_ : 0.0f;
            float barY = h * 0.12f;
            Rect(l, margin, barY, w - margin, barY + h * 0.012f, {1, 1, 1, 0.2f});
            Rect(l, margin, barY, margin + (w - 2 * margin) * frac, barY + h * 0.012f, kAccent);
        }
        CloseButton(l, CloseBox(full, w, h), {1, 1, 1, 0.15f}, kCard);
    }
}

}  // namespace pg
