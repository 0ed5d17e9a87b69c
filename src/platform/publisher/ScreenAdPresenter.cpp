/*
 * Draws the advert and consent panels over the game and tells which of them a press wants closed.
 * Open and Close keep the set of open panels and register the presenter as a UI draw source while
 * that set is not empty. CollectUi then rebuilds the draw list from the current screen size, going
 * through Build and one Draw method per kind of panel. Drawing and hit testing take their
 * rectangles from the same box functions, so a button is pressed where it is seen.
 * TakeCloseRequests only reports a press and closes nothing; an answer to the consent banner is
 * kept aside for TakeConsentAnswer.
 */
#include "platform/publisher/ScreenAdPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiGeometry.h"

namespace pg {

namespace {
// Topmost first: the order close presses are tested in.
constexpr AdPanel kTopDown[] = {AdPanel::Rewarded,        AdPanel::Interstitial,
                                AdPanel::ConsentSettings, AdPanel::ConsentBanner,
                                AdPanel::CrossPromo,      AdPanel::Banner};

const Color kShade{0.04f, 0.045f, 0.06f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kCard{0.98f, 0.98f, 0.99f, 1.0f};
const Color kAccent{0.98f, 0.62f, 0.11f, 1.0f};
const Color kBannerBack{0.12f, 0.13f, 0.17f, 1.0f};
const Color kPromo{0.20f, 0.55f, 0.93f, 1.0f};
const Color kInk{0.11f, 0.12f, 0.16f, 1.0f};
const Color kMuted{0.42f, 0.44f, 0.50f, 1.0f};
const Color kOnDark{0.72f, 0.74f, 0.80f, 1.0f};
const Color kSwitchOff{0.80f, 0.81f, 0.85f, 1.0f};
const Color kHairline{0.88f, 0.89f, 0.92f, 1.0f};
// Dark enough for white type at 4.5:1.
const Color kConfirm{0.11f, 0.40f, 0.78f, 1.0f};
const Color kQuiet{0.91f, 0.92f, 0.95f, 1.0f};

using Align = PanelText::Align;

// The consent banner scales as the game's canvases do (by the smaller of the short side's and
// the long side's ratios to a 540x1170 phone): by the short side alone a tablet's banner took a
// quarter of the screen and lifted Finish onto the feet. Turned sideways it stays a strip.
float ConsentUnit(float w, float h) {
    // A 1080x2340 phone gives 2 either way up. A 1536x2048 tablet gives 2.84 by the short side but
    // 1.75 by the long one, and the smaller wins.
    return std::min(std::min(w, h) / 540.0f, std::max(w, h) / 1170.0f);
}

// A Box holds two corners while a Rect holds an origin and a size, which is what the drawing
// helpers take.
Rect FromBox(const ScreenAdPresenter::Box& b) {
    return {b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y};
}

void Round(UiDrawList& l, const Rect& r, float radius, const Color& c) {
    UiShapeBuilder{}.AddRoundedRect(l, r, radius, c);
}

// Top colour fading into the bottom one: flat fills look unfinished on the big cards.
void Gradient(UiDrawList& l, const Rect& r, const Color& top, const Color& bottom) {
    // Corners run bottom-left, bottom-right, top-right, top-left with y pointing up, so the first
    // two carry the bottom colour. The two triangles share the diagonal from corner 0 to corner 2.
    l.AddTriangles({{r.min(), {0, 0}, bottom},
                    {{r.x + r.width, r.y}, {1, 0}, bottom},
                    {r.max(), {1, 1}, top},
                    {{r.x, r.y + r.height}, {0, 1}, top}},
                   {0, 1, 2, 0, 2, 3});
}

// A rounded bar through centre at an angle, drawn rotated so its edges stay soft.
void Stroke(UiDrawList& l, Vec2 centre, float length, float thickness, float angle,
            const Color& c) {
    // The bar is laid out around the origin and the matrix turns it before moving it to centre, so
    // it rotates about its own middle. Columns 0 and 1 hold the turned axes, column 3 the
    // translation.
    UiShapeBuilder b;
    float co = std::cos(angle), si = std::sin(angle);
    b.localToWorld = Mat4(1.0f);
    b.localToWorld[0] = Vec4(co, si, 0, 0);
    b.localToWorld[1] = Vec4(-si, co, 0, 0);
    b.localToWorld[3] = Vec4(centre, 0, 1);
    b.AddRoundedRect(l, {-length * 0.5f, -thickness * 0.5f, length, thickness}, thickness * 0.5f,
                     c);
}

// A round button drawn inside the (larger) box that takes the taps.
void CloseButton(UiDrawList& l, const ScreenAdPresenter::Box& box, float diameter,
                 const Color& back, const Color& ink) {
    Vec2 c = (box.min + box.max) * 0.5f;
    Round(l, {c.x - diameter * 0.5f, c.y - diameter * 0.5f, diameter, diameter}, diameter * 0.5f,
          back);
    // The cross scales with the button, but its strokes stay at least 2 pixels thick: a diameter
    // of 80 gives arms of 33.6 and a thickness of 6.
    float arm = diameter * 0.42f, t = std::max(2.0f, std::round(diameter * 0.075f));
    Stroke(l, c, arm, t, math::kPi * 0.25f, ink);
    Stroke(l, c, arm, t, -math::kPi * 0.25f, ink);
}

// A play triangle with its visual centre (not its box centre) on c.
void PlayMark(UiDrawList& l, Vec2 c, float size, const Color& color) {
    // At size 100 the back edge lies 38 left of c and the tip 55 right of it, which sets the
    // heavier back of the triangle nearer to c.
    float x0 = c.x - size * 0.38f, x1 = c.x + size * 0.55f;
    l.AddTriangles({{{x0, c.y - size * 0.5f}, {0, 0}, color},
                    {{x1, c.y}, {0, 0}, color},
                    {{x0, c.y + size * 0.5f}, {0, 0}, color}},
                   {0, 1, 2});
}

// The knob keeps 3 pixels of margin at every scale. In a 52x30 switch it is 24 wide and starts at
// 3 when off and at 25 when on.
void Switch(UiDrawList& l, const Rect& r, bool on) {
    Round(l, r, r.height * 0.5f, on ? kAccent : kSwitchOff);
    float knob = r.height - 6.0f;
    float x = on ? r.x + r.width - 3.0f - knob : r.x + 3.0f;
    Round(l, {x, r.y + 3.0f, knob, knob}, knob * 0.5f, kWhite);
}

// Rounds to a whole font size and never goes below 8, so labels on small screens or thin banners
// still have glyphs to draw.
int Px(float size) {
    return std::max(8, static_cast<int>(std::lround(size)));
}
}  // namespace

// Tells whether a canvas sorted strictly above the panels has a raycast target at p. Draw sources
// at the panels' own order or below are skipped, and those that are not canvases do not count.
// Both press tests ask this first, so a press on such a canvas neither closes a panel nor is
// blocked by one.
bool ScreenAdPresenter::CoveredAbove(const Vec2& p) {
    for (UiDrawSource* source : UiDrawSource::InDrawOrder()) {
        if (source->uiSortingOrder() <= kSortingOrder) continue;
        auto* canvas = dynamic_cast<Canvas*>(source);
        if (canvas && canvas->isActiveAndEnabled() && canvas->TopRaycastTarget(p)) return true;
    }
    return false;
}

ScreenAdPresenter::ScreenAdPresenter(float bannerHeight) : bannerHeight_(bannerHeight) {
    // The list carries the same order that CoveredAbove compares with, so what counts as above for
    // presses is also drawn above. Nothing is registered until a panel opens.
    list_.sortingOrder = kSortingOrder;
}

ScreenAdPresenter::~ScreenAdPresenter() {
    // Panels may still be open here, and the registry must not keep a pointer to a destroyed
    // presenter.
    UiDrawSource::Unregister(this);
}

void ScreenAdPresenter::Open(AdPanel panel) {
    // Has to run before the insert, while IsOpen can still tell a new advert from one already
    // showing. Only a new one starts with a full countdown bar.
    if (panel == AdPanel::Rewarded && !IsOpen(panel)) countdownStart_ = 0.0f;
    open_.insert(panel);
    UiDrawSource::Register(this);
}

void ScreenAdPresenter::Close(AdPanel panel) {
    open_.erase(panel);
    // The other panels share this one registration, so it ends only with the last of them.
    if (open_.empty()) UiDrawSource::Unregister(this);
}

// Supplies this presenter's banner height and banner state; PanelBoxFor itself works from its
// arguments and the screen's insets.
ScreenAdPresenter::Box ScreenAdPresenter::PanelBox(AdPanel panel, float w, float h) const {
    return PanelBoxFor(panel, w, h, bannerHeight_, IsOpen(AdPanel::Banner));
}

// Boxes are in screen pixels with the origin at the bottom left and y pointing up.
// TakeCloseRequests, BlocksPointer and the Draw methods all end up here, so a change moves the
// picture and the press area together.
ScreenAdPresenter::Box ScreenAdPresenter::PanelBoxFor(AdPanel panel, float w, float h,
                                                      float bannerHeight, bool bannerOpen) {
    float margin = std::round(w * 0.04f);
    // Out of the notch and off the home indicator; the banner's strip still spans the width.
    const Screen::Insets& safe = Screen::safeInsets();
    switch (panel) {
        case AdPanel::Banner:
            return {{0, safe.bottom}, {w, safe.bottom + bannerHeight}};
        // A square in the top left corner. On a screen 1000 wide its side is 240 and it stands 40
        // from the edges, plus the insets.
        case AdPanel::CrossPromo: {
            float s = std::round(w * 0.24f);
            float left = margin + safe.left, top = h - margin - safe.top;
            return {{left, top - s}, {left + s, top}};
        }
        case AdPanel::ConsentBanner: {
            // Tall enough for the title, two lines and the answer buttons at any width.
            float bottom = safe.bottom + (bannerOpen ? bannerHeight : 0.0f) + margin;
            // The scaled 160 decides on ordinary phones: 1080x2340 compares 304.2 with 320 and
            // takes 320. Only on longer screens does the share of the height win, as on 1080x2520
            // with 328 against 320. With the advert banner open, the whole box stands above it.
            float height = std::round(std::max(h * 0.13f, ConsentUnit(w, h) * 160.0f));
            return {{margin + safe.left, bottom}, {w - margin - safe.right, bottom + height}};
        }
        case AdPanel::ConsentSettings:
            return {{w * 0.1f, h * 0.25f}, {w * 0.9f, h * 0.75f}};
        case AdPanel::Interstitial:
        case AdPanel::Rewarded:
            return {{0, 0}, {w, h}};
    }
    return {};
}

// The box that takes the tap, in the panel's top right corner. The round button is drawn smaller
// inside it, so a press slightly beside the circle still counts.
ScreenAdPresenter::Box ScreenAdPresenter::CloseBox(AdPanel panel, float w, float h) const {
    // The consent banner closes only by an answer.
    if (panel == AdPanel::Banner || panel == AdPanel::ConsentBanner) return {};
    Box p = PanelBox(panel, w, h);
    bool fullScreen = panel == AdPanel::Rewarded || panel == AdPanel::Interstitial;
    // On a screen 1000 wide a full-screen advert gets a box of 110 set in by 40, and the smaller
    // panels one of 75 set in by 19.
    float size = std::round(fullScreen ? w * 0.11f : w * 0.075f);
    float inset = std::round(fullScreen ? w * 0.04f : size * 0.25f);
    if (fullScreen) {
        // A full-screen advert reaches under the notch; its close button must not.
        p.max.x -= Screen::safeInsets().right;
        p.max.y -= Screen::safeInsets().top;
    }
    return {{p.max.x - inset - size, p.max.y - inset - size}, {p.max.x - inset, p.max.y - inset}};
}

// Gives both buttons the same width, with Decline on the left and Accept on the right. At 540x1170
// without insets the panel spans 22 to 518, so each button is 226 wide: 38 to 264 and 276 to 502,
// with the gap of 12 between them.
ScreenAdPresenter::Box ScreenAdPresenter::ConsentButtonBox(bool accept, float w, float h) const {
    Box p = PanelBox(AdPanel::ConsentBanner, w, h);
    float u = ConsentUnit(w, h);
    float pad = std::round(16.0f * u), gap = std::round(12.0f * u);
    float height = std::round(44.0f * u);
    float width = std::round((p.max.x - p.min.x - 2 * pad - gap) * 0.5f);
    float x = accept ? p.max.x - pad - width : p.min.x + pad;
    float y = p.min.y + pad;
    return {{x, y}, {x + width, y + height}};
}

// Reading clears the answer, so each one is handed out once. It is set by the TakeCloseRequests
// call that returns the consent banner, so it is to be read after that call.
std::optional<bool> ScreenAdPresenter::TakeConsentAnswer() {
    std::optional<bool> answer = consentAnswer_;
    consentAnswer_.reset();
    return answer;
}

// Returns at most one panel per press, the topmost whose button was hit. The panel stays open
// until Close is called for it.
std::vector<AdPanel> ScreenAdPresenter::TakeCloseRequests(double now) {
    (void)now;
    // Before the frame's input is read, the pointer still holds last frame's press: each press
    // is seen exactly once.
    const Input& input = Input::Current();
    if (!input.pointerDown()) return {};
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Vec2 p = input.pointerPosition();
    // The press belongs to a canvas drawn over the panels.
    if (CoveredAbove(p)) return {};
    for (AdPanel panel : kTopDown) {
        if (!IsOpen(panel)) continue;
        if (panel == AdPanel::ConsentBanner) {
            for (bool accept : {true, false}) {
                if (!ConsentButtonBox(accept, w, h).Contains(p)) continue;
                // Stored before the banner is reported, so the caller that sees it in the result
                // can already fetch the answer.
                consentAnswer_ = accept;
                return {panel};
            }
        } else if (CloseBox(panel, w, h).Contains(p)) {
            // Tested before the panel's own box, which contains the button and would otherwise
            // swallow the press.
            return {panel};
        }
        // A press anywhere else on a panel goes no further down.
        if (PanelBox(panel, w, h).Contains(p)) return {};
    }
    return {};
}

// True where an open panel lies under p, so the caller can keep that press from what is beneath.
// Order does not matter for the result, since any panel hit is enough.
bool ScreenAdPresenter::BlocksPointer(const Vec2& p) const {
    if (CoveredAbove(p)) return false;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (AdPanel panel : kTopDown) {
        if (IsOpen(panel) && PanelBox(panel, w, h).Contains(p)) return true;
    }
    return false;
}

void ScreenAdPresenter::CollectUi(std::vector<const UiDrawList*>& out) {
    if (open_.empty()) return;
    // Rebuilt on every call, so a changed screen size, countdown or set of panels shows at once.
    // The pointer handed out is to a member, whose contents last until the next Build.
    Build(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    out.push_back(&list_);
}

// Takes the English text and translates it here, so the size is fitted to the words really shown.
// A long translation may shrink to two thirds of px, for example from 30 to 20, and labels_
// records the text as shown.
void ScreenAdPresenter::Label(const std::string& text, const Rect& box, int px, Align align,
                              const Color& color) {
    const std::string shown = PanelText::Shown(text);
    labels_.push_back(shown);
    text_->Line(list_, shown, box, text_->FitSize(shown, px, px * 2 / 3, box.width), align, color);
}

// Unlike Label this keeps the font size: long text wraps, and lines that do not fit the box are
// left out.
void ScreenAdPresenter::Paragraph(const std::string& text, const Rect& box, int px, Align align,
                                  const Color& color) {
    const std::string shown = PanelText::Shown(text);
    labels_.push_back(shown);
    text_->Paragraph(list_, shown, box, px, align, color);
}

// Must create text_ before any Draw method runs, because several of them measure their badges with
// it. The draw list and the recorded labels start empty each time, so they describe only the
// current frame.
void ScreenAdPresenter::Build(float w, float h) {
    // Loaded on first draw rather than at construction: the engine's assets root is known by
    // then, and runs that never show a panel never read the font.
    if (!text_) text_ = std::make_unique<PanelText>(Font::FromAssets());
    list_.Clear();
    labels_.clear();
    // Later panels paint over earlier ones, so this order is the reverse of kTopDown. The two must
    // change together, or a press would go to a panel hidden under another.
    if (IsOpen(AdPanel::Banner)) DrawBanner(w, h);
    if (IsOpen(AdPanel::CrossPromo)) DrawCrossPromo(w, h);
    if (IsOpen(AdPanel::ConsentBanner)) DrawConsentBanner(w, h);
    if (IsOpen(AdPanel::ConsentSettings)) DrawConsentSettings(w, h);
    for (AdPanel full : {AdPanel::Interstitial, AdPanel::Rewarded}) {
        if (IsOpen(full)) DrawFullScreen(full, w, h);
    }
}

void ScreenAdPresenter::DrawBanner(float w, float h) {
    UiDrawList& l = list_;
    Rect b = FromBox(PanelBox(AdPanel::Banner, w, h));
    l.AddRect(b.min(), b.max(), kBannerBack);
    // A faint line one pixel high along the upper edge, parting the strip from the game behind it.
    l.AddRect({b.x, b.y + b.height - 1.0f}, b.max(), {1, 1, 1, 0.10f});
    // Measures inside the strip follow its height: at 100 pixels the padding is 16 and the icon
    // 68.
    float pad = std::round(b.height * 0.16f);
    float icon = b.height - 2 * pad;
    Rect iconBox{pad, b.y + pad, icon, icon};
    Round(l, iconBox, icon * 0.22f, kAccent);
    PlayMark(l, iconBox.center(), icon * 0.38f, kWhite);

    // A fifth of the width, but never narrower than 1.1 times the strip's height, so the pill
    // keeps its shape on narrow screens.
    float cta = std::round(std::max(w * 0.2f, b.height * 1.1f));
    Rect ctaBox{w - pad - cta, b.y + b.height * 0.27f, cta, b.height * 0.46f};
    Round(l, ctaBox, ctaBox.height * 0.5f, kPromo);
    Label("Open", ctaBox, Px(b.height * 0.22f), Align::Centre, kWhite);

    float x = iconBox.x + icon + pad;
    float textWidth = ctaBox.x - pad - x;
    float badge = std::round(b.height * 0.2f);
    // The width stays 0 until the translated word has been measured below. A badge 20 high uses
    // 14-pixel type and adds 12 to the width of the text.
    Rect badgeBox{x, b.y + b.height * 0.56f, 0, badge};
    badgeBox.width =
        std::round(text_->Width(PanelText::Shown("Ad"), Px(badge * 0.7f)) + badge * 0.6f);
    Round(l, badgeBox, 3.0f, kAccent);
    Label("Ad", badgeBox, Px(badge * 0.7f), Align::Centre, kInk);
    Rect title{badgeBox.x + badgeBox.width + pad * 0.5f, badgeBox.y, 0, badge};
    // The title starts after the badge, however wide its translation made it, and ends one padding
    // before the button.
    title.width = ctaBox.x - pad - title.x;
    Label("Sample banner advert", title, Px(b.height * 0.24f), Align::Left, kWhite);
    Label("Sponsored", {x, b.y + b.height * 0.2f, textWidth, b.height * 0.22f},
          Px(b.height * 0.19f), Align::Left, kOnDark);
}

void ScreenAdPresenter::DrawCrossPromo(float w, float h) {
    UiDrawList& l = list_;
    Rect b = FromBox(PanelBox(AdPanel::CrossPromo, w, h));
    float s = b.width;
    // A shadow: the same shape 3 pixels lower, drawn first so that the card covers all but its
    // lower rim.
    Round(l, {b.x, b.y - 3.0f, b.width, b.height}, s * 0.14f, {0, 0, 0, 0.25f});
    Round(l, b, s * 0.14f, kPromo);
    float icon = std::round(s * 0.38f);
    Rect iconBox{b.x + s * 0.14f, b.y + s * 0.36f, icon, icon};
    Round(l, iconBox, icon * 0.25f, kWhite);
    PlayMark(l, iconBox.center(), icon * 0.4f, kPromo);
    Label("More games", {b.x + s * 0.08f, b.y + s * 0.08f, s * 0.84f, s * 0.2f}, Px(s * 0.13f),
          Align::Centre, kWhite);
    Box close = CloseBox(AdPanel::CrossPromo, w, h);
    // The circle takes 80 percent of the tap box, for example 60 of 75 pixels.
    CloseButton(l, close, (close.max.x - close.min.x) * 0.8f, {0, 0, 0, 0.3f}, kWhite);
}

void ScreenAdPresenter::DrawConsentBanner(float w, float h) {
    UiDrawList& l = list_;
    Rect b = FromBox(PanelBox(AdPanel::ConsentBanner, w, h));
    float u = ConsentUnit(w, h);
    Round(l, {b.x, b.y - 3.0f * u, b.width, b.height}, 16.0f * u, {0, 0, 0, 0.28f});
    Round(l, b, 16.0f * u, kCard);
    // The same boxes that TakeCloseRequests tests, so the pills drawn are the areas that answer.
    Rect accept = FromBox(ConsentButtonBox(true, w, h));
    Rect decline = FromBox(ConsentButtonBox(false, w, h));
    Round(l, decline, decline.height * 0.5f, kQuiet);
    Label("Decline", decline, Px(19.0f * u), Align::Centre, kInk);
    Round(l, accept, accept.height * 0.5f, kConfirm);
    Label("Accept", accept, Px(19.0f * u), Align::Centre, kWhite);
    const std::string body =
        "We and our partners would like to use data from this device to choose adverts for "
        "you and to improve the game.";
    float pad = std::round(16.0f * u);
    float titleHeight = std::round(30.0f * u), gap = std::round(4.0f * u);
    int bodyPx = Px(16.0f * u);
    float bodyWidth = b.width - 2 * pad;
    // The body gets what is left between the buttons and the title. At scale 1 on a card 160 high,
    // the buttons reach from 16 to 60 and the title starts at 120.4, which leaves 52.4 for the
    // text.
    float above = accept.y + accept.height + gap;
    Rect title{b.x + pad, b.y + b.height - pad * 0.6f - titleHeight, bodyWidth, titleHeight};
    Label("We value your privacy", title, Px(22.0f * u), Align::Left, kInk);
    Paragraph(body, {b.x + pad, above, bodyWidth, title.y - gap - above}, bodyPx, Align::Left,
              kMuted);
}

void ScreenAdPresenter::DrawConsentSettings(float w, float h) {
    UiDrawList& l = list_;
    // The shade covers the whole screen and is drawn first, so only the card stands out; the
    // panel's box for presses is the card alone.
    l.AddRect({0, 0}, {w, h}, {0, 0, 0, 0.55f});
    Rect b = FromBox(PanelBox(AdPanel::ConsentSettings, w, h));
    // Scaled by the width alone, as the card's own width is, and not by ConsentUnit.
    float u = w / 540.0f;
    Round(l, b, 20.0f * u, kCard);
    Box close = CloseBox(AdPanel::ConsentSettings, w, h);
    CloseButton(l, close, (close.max.x - close.min.x) * 0.85f, {0.92f, 0.93f, 0.95f, 1}, kInk);

    float pad = std::round(26.0f * u);
    float x = b.x + pad, width = b.width - 2 * pad;
    float top = b.y + b.height - pad;
    // Ends half a padding before the close button, so a long translated title shrinks instead of
    // running under it.
    Label("Privacy settings", {x, top - 34.0f * u, close.min.x - x - pad * 0.5f, 34.0f * u},
          Px(27.0f * u), Align::Left, kInk);
    Label("Choose how this game may use your data", {x, top - 62.0f * u, width, 22.0f * u},
          Px(16.0f * u), Align::Left, kMuted);

    // One row of the card: two lines of text and the state its switch is drawn in.
    struct Purpose {
        const char* name;
        const char* detail;
        bool on;
    };
    static const Purpose kPurposes[] = {
        {"Personalised adverts", "Adverts chosen from your activity", false},
        {"Analytics", "How the game is played, to improve it", false},
        {"Crash reports", "What went wrong when the game stops", true},
        {"Cross-promotion", "Our other games inside this one", false},
    };
    float rowTop = top - 86.0f * u;
    // Shares the space between the header and the footer line among the rows. The divisor 4 is the
    // number of entries in kPurposes, and another entry needs it changed too, or the last row
    // would run into the footer. At 540x1170 each row is 101 high.
    float rowHeight = std::round((rowTop - (b.y + 70.0f * u)) / 4.0f);
    float switchW = std::round(52.0f * u), switchH = std::round(30.0f * u);
    for (const Purpose& p : kPurposes) {
        // The first row is known by its address and shows personalised_ instead of its table
        // value, so that entry has to stay first.
        bool on = &p == &kPurposes[0] ? personalised_ : p.on;
        l.AddRect({x, rowTop - 1.0f}, {x + width, rowTop}, kHairline);
        // The name stands above this line and the detail below it, while the switch is centred on
        // it.
        float mid = std::round(rowTop - rowHeight * 0.5f);
        float textWidth = width - switchW - pad * 0.5f;
        Label(p.name, {x, mid + 2.0f * u, textWidth, 24.0f * u}, Px(19.0f * u), Align::Left, kInk);
        Label(p.detail, {x, mid - 24.0f * u, textWidth, 20.0f * u}, Px(14.0f * u), Align::Left,
              kMuted);
        Switch(l, {x + width - switchW, mid - switchH * 0.5f, switchW, switchH}, on);
        rowTop -= rowHeight;
    }
    // Each row draws the line above itself, so the last one needs this line beneath it.
    l.AddRect({x, rowTop - 1.0f}, {x + width, rowTop}, kHairline);
    Label("Close this panel when you are done", {x, b.y + pad * 0.6f, width, 30.0f * u},
          Px(15.0f * u), Align::Centre, kMuted);
}

// Serves both full-screen adverts: they share the background, card and close button, while the
// rewarded one adds the countdown in the pill and the draining bar.
void ScreenAdPresenter::DrawFullScreen(AdPanel panel, float w, float h) {
    UiDrawList& l = list_;
    const bool rewarded = panel == AdPanel::Rewarded;
    Gradient(l, {0, 0, w, h}, {0.09f, 0.10f, 0.14f, 1.0f}, kShade);
    float u = w / 540.0f;
    float margin = std::round(w * 0.04f);
    Box close = CloseBox(panel, w, h);
    float closeSize = close.max.x - close.min.x;
    CloseButton(l, close, closeSize * 0.8f, {1, 1, 1, 0.16f}, kWhite);

    // Top left, level with the close button: what this screen is and, when rewarded, how long
    // until the reward.
    float pillH = std::round(closeSize * 0.68f);
    float closeMid = (close.min.y + close.max.y) * 0.5f;
    std::string status = "Advert";
    if (rewarded) {
        // Rounded up, so 4.2 seconds left reads as 5 and the text changes to the earned one only
        // when nothing is left.
        int seconds = static_cast<int>(std::ceil(countdown_));
        status = seconds > 0 ? PanelText::Shown("Reward in {}", seconds) : "Reward earned";
    }
    int statusPx = Px(20.0f * u);
    Rect pill{std::round(w * 0.04f), std::round(closeMid - pillH * 0.5f), 0, pillH};
    // Measured from the same translated string that Label draws, so the pill grows with the text;
    // the extra 0.9 of its height leaves room for the round ends.
    pill.width = std::round(text_->Width(PanelText::Shown(status), statusPx) + pillH * 0.9f);
    Round(l, pill, pillH * 0.5f, {1, 1, 1, 0.12f});
    Label(status, pill, statusPx, Align::Centre, rewarded ? kAccent : kWhite);

    // The "video": a card with a play button and an advert badge.
    float cw = std::round(w * 0.84f), ch = std::round(cw * 0.75f);
    // The card is centred a little above the middle of the screen, which leaves room for the texts
    // and the bar below it. On a screen 1000 wide it measures 840 by 630.
    Vec2 c{std::round(w * 0.5f), std::round(h * 0.55f)};
    Rect card{c.x - cw * 0.5f, c.y - ch * 0.5f, cw, ch};
    Color tone = rewarded ? kPromo : kAccent;
    Round(l, card, 24.0f * u, tone);
    float play = std::round(ch * 0.3f);
    Round(l, {c.x - play * 0.5f, c.y - play * 0.5f, play, play}, play * 0.5f, {1, 1, 1, 0.92f});
    PlayMark(l, c, play * 0.36f, tone);
    float badge = std::round(26.0f * u);
    int badgePx = Px(15.0f * u);
    // Sits 16 units in from the card's top left corner; as with the pill, the width follows once
    // the text is measured.
    Rect badgeBox{card.x + 16.0f * u, card.y + card.height - 16.0f * u - badge, 0, badge};
    badgeBox.width = std::round(text_->Width(PanelText::Shown("Advert"), badgePx) + badge * 0.8f);
    Round(l, badgeBox, 5.0f * u, {0, 0, 0, 0.35f});
    Label("Advert", badgeBox, badgePx, Align::Centre, kWhite);

    // The texts hang down from here in units of u: the title takes 0 to 36, the paragraph 44 to
    // 100 and the interstitial's "Sponsored" 106 to 130. A taller box for one of them has to leave
    // these gaps intact.
    float below = card.y - 28.0f * u;
    Label(rewarded ? "Sample rewarded advert" : "Sample interstitial advert",
          {margin, below - 36.0f * u, w - 2 * margin, 36.0f * u}, Px(29.0f * u), Align::Centre,
          kWhite);
    if (!rewarded) {
        Label("Sponsored", {margin, below - 130.0f * u, w - 2 * margin, 24.0f * u}, Px(15.0f * u),
              Align::Centre, kMuted);
    }
    Paragraph(rewarded ? "Watch to the end to earn your reward" : "Close it to return to the game",
              {margin, below - 100.0f * u, w - 2 * margin, 56.0f * u}, Px(19.0f * u), Align::Centre,
              kOnDark);

    if (rewarded) {
        float barY = std::round(h * 0.12f), barH = std::round(8.0f * u);
        Label("Sponsored", {margin, barY + barH + 10.0f * u, w - 2 * margin, 24.0f * u},
              Px(16.0f * u), Align::Left, kOnDark);
        // Time left as a draining bar.
        countdownStart_ = std::max(countdownStart_, countdown_);
        // countdownStart_ is the largest countdown seen since the advert opened, so the full
        // length need not be passed in. Starting from 5 seconds, 2 left gives 0.4. The test avoids
        // dividing by zero when no countdown has been set.
        float frac = countdownStart_ > 0.0f ? countdown_ / countdownStart_ : 0.0f;
        Rect track{margin, barY, w - 2 * margin, barH};
        Round(l, track, barH * 0.5f, {1, 1, 1, 0.18f});
        // Kept at least as wide as it is high, so the rounded ends stay whole; at zero a dot
        // remains at the left end.
        Round(l, {track.x, track.y, std::max(track.width * frac, barH), barH}, barH * 0.5f,
              kAccent);
        Label("Closing early gives no reward",
              {margin, barY - 34.0f * u, w - 2 * margin, 24.0f * u}, Px(15.0f * u), Align::Left,
              kOnDark);
    }
}

}  // namespace pg
