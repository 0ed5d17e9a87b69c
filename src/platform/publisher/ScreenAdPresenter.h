#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/publisher/AdPresenter.h"
#include "platform/publisher/PanelText.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiDrawSource.h"

namespace pg {

// Draws the local advert panels over everything else, labelled in the bundled font so testers
// can tell them apart, and turns presses on their close buttons into close requests. Without
// the font the panels still draw and close, only unlabelled.
class ScreenAdPresenter : public AdPresenter, public UiDrawSource {
public:
    // Above every game canvas but one that must hide them (the rotate prompt).
    static constexpr int kSortingOrder = 30000;
    // Whether a canvas drawn above the panels takes a press there: it is not the panels'.
    static bool CoveredAbove(const Vec2& screen);

    struct Box {
        Vec2 min{0.0f};
        Vec2 max{0.0f};
        bool Contains(const Vec2& p) const {
            return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
        }
    };

    explicit ScreenAdPresenter(float bannerHeight);
    ~ScreenAdPresenter() override;

    void Open(AdPanel panel) override;
    void Close(AdPanel panel) override;
    bool IsOpen(AdPanel panel) const override { return open_.count(panel) != 0; }
    void SetCountdown(float secondsLeft) override { countdown_ = secondsLeft; }
    std::vector<AdPanel> TakeCloseRequests(double now) override;
    std::optional<bool> TakeConsentAnswer() override;
    void SetPersonalisedAds(bool on) override { personalised_ = on; }

    void CollectUi(std::vector<const UiDrawList*>& out) override;
    int uiSortingOrder() const override { return kSortingOrder; }
    // Any open panel takes the presses on it: no tap reaches the game through an advert.
    bool BlocksPointer(const Vec2& screen) const override;

    // Where a panel and its close button sit on a screen of that size (pixels, origin bottom
    // left); a panel without a close button gives an empty box.
    Box PanelBox(AdPanel panel, float width, float height) const;
    // The same for any presenter: the panels' geometry given the banner's height and state, kept
    // out of the screen's safe insets.
    static Box PanelBoxFor(AdPanel panel, float width, float height, float bannerHeight,
                           bool bannerOpen);
    Box CloseBox(AdPanel panel, float width, float height) const;
    // The consent banner's accept (true) and decline (false) buttons; it has no close button.
    Box ConsentButtonBox(bool accept, float width, float height) const;

    // Every label the last collected frame drew, bottom panel first.
    const std::vector<std::string>& labels() const { return labels_; }
    // Null until the first frame is drawn, or when the bundled font cannot be read.
    const Font* font() const { return text_ ? text_->font() : nullptr; }

private:
    void Build(float width, float height);
    void Label(const std::string& text, const Rect& box, int pixelSize, PanelText::Align align,
               const Color& color);
    void Paragraph(const std::string& text, const Rect& box, int pixelSize, PanelText::Align align,
                   const Color& color);
    void DrawBanner(float w, float h);
    void DrawCrossPromo(float w, float h);
    void DrawConsentBanner(float w, float h);
    void DrawConsentSettings(float w, float h);
    void DrawFullScreen(AdPanel panel, float w, float h);

    float bannerHeight_;
    std::set<AdPanel> open_;
    float countdown_ = 0.0f;
    float countdownStart_ = 0.0f;
    UiDrawList list_;
    std::unique_ptr<PanelText> text_;
    std::vector<std::string> labels_;
    std::optional<bool> consentAnswer_;
    bool personalised_ = false;
};

}  // namespace pg
