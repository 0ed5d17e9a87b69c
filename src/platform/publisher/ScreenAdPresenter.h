#pragma once
#include <set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/publisher/AdPresenter.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiDrawSource.h"

namespace pg {

// Draws the local advert panels over everything else, as plain shapes (the countdown in
// segment digits, close buttons as crosses), and turns presses on their close buttons into
// close requests.
class ScreenAdPresenter : public AdPresenter, public UiDrawSource {
public:
    // Above every game canvas.
    static constexpr int kSortingOrder = 30000;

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

    void CollectUi(std::vector<const UiDrawList*>& out) override;

    // Where a panel and its close button sit on a screen of that size (pixels, origin bottom
    // left); a panel without a close button gives an empty box.
    Box PanelBox(AdPanel panel, float width, float height) const;
    Box CloseBox(AdPanel panel, float width, float height) const;

private:
    void Build(float width, float height);

    float bannerHeight_;
    std::set<AdPanel> open_;
    float countdown_ = 0.0f;
    float countdownStart_ = 0.0f;
    UiDrawList list_;
};

}  // namespace pg
