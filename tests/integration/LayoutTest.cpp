/*
 * Boots the game with the local publisher and a null renderer at several screen sizes, then checks
 * where menu buttons, ad panels and the rotate prompt lie and which of them takes a press. SetUp
 * fixes the screen and pointer area before it builds the engine, then loads the first scene, so
 * each test starts on the start screen with an unanswered consent banner. Game objects and
 * publisher panels are both reduced to boxes in screen pixels, with y growing upwards, and taps
 * use the same coordinates. Upright and sideways sizes take different branches, because the rotate
 * prompt covers the sideways ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/FingerGap.h"
#include "ads/SkipButton.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/core/ProjectSettings.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/PublisherSetup.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/publisher/Tessaly.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/UiDrawSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/UpgradeButton.h"
#include "progress/UpgradeManager.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

namespace fs = std::filesystem;
using Box = ScreenAdPresenter::Box;

// Strict comparisons let boxes share an edge: x from 0 to 10 and x from 10 to 20 do not overlap,
// since 10 < 10 is false.
bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Rebuilds the layout first, so the corners include changes made since the last frame. Corners 0
// and 2 are the lower left and the upper right. The object needs a RectTransform and a Canvas at
// or above it.
Box Drawn(GameObject* go) {
    go->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
    Vec2 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0], c[2]};
}

// Searches depth first and returns the first match. It walks inactive children too, so hidden
// screens can be found, and a null root gives null.
GameObject* Named(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (Transform* c : root->transform()->children())
        if (GameObject* found = Named(c->gameObject(), name)) return found;
    return nullptr;
}

// The game on the local publisher services drawn on screen (a first launch shows the consent
// banner), at one screen size.
class LayoutTest : public ::testing::TestWithParam<Vec2> {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(ProjectSettings::Load(pg::test::AssetsPath(), errors));
        // The two sizes of width 540 share this name within one process, so the removal below is
        // what separates them.
        data_ = fs::temp_directory_path() / ("posegame-layout-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(static_cast<int>(w())));
        // A leftover folder could hold an answered consent, and the banner the tests expect would
        // not open.
        fs::remove_all(data_);
        Screen::SetSize(static_cast<int>(w()), static_cast<int>(h()));
        Input::SetPointerArea(static_cast<int>(w()), static_cast<int>(h()));
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        desc.dataDir = data_.string();
        engine_ = std::make_unique<Engine>(desc);
        engine_->AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
        PublisherSetup::Options onScreen;
        onScreen.screenshot = true;  // the panels as drawn, taking presses where they are
        ASSERT_EQ(PublisherSetup::Install(*engine_, onScreen), 0);
        ASSERT_TRUE(engine_->scenes().LoadBuildList());
        local_ = dynamic_cast<LocalPublisherServices*>(Tessaly::services());
        ASSERT_NE(local_, nullptr);
        ASSERT_NE(screen(), nullptr);
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(0));
        RunFrames(30);
        ASSERT_TRUE(GameController::instance);
    }
    void TearDown() override {
        // The engine goes first, while its data folder still exists. The screen and pointer sizes
        // are static and would otherwise carry over into later tests.
        engine_.reset();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
        std::error_code ec;
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        fs::remove_all(data_, ec);
    }
    float w() const { return GetParam().x; }
    float h() const { return GetParam().y; }
    void RunFrames(int n) { engine_->RunFrames(n, 1.0f / 60.0f); }
    void Tap(Vec2 at) {
        for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
            // Down and Up each get a frame of their own, so the press and the release are not
            // handled in the same one. The frames after the loop let the effect of the tap settle.
            engine_->input().Queue({kind, at});
            RunFrames(1);
        }
        RunFrames(3);
    }
    // The box depends on the banner's height and on whether it is open at the moment of the call,
    // so it has to be asked for again after either changes.
    Box Panel(AdPanel panel) const {
        const float banner = AdManager::instance ? AdManager::instance->bannerAdHeight : 0.0f;
        return ScreenAdPresenter::PanelBoxFor(panel, w(), h(), banner,
                                              local_->presenter().IsOpen(AdPanel::Banner));
    }
    // Null when the presenter is of another kind; SetUp asserts that it is not.
    ScreenAdPresenter* screen() { return dynamic_cast<ScreenAdPresenter*>(&local_->presenter()); }
    // Every shown button of the start screen.
    std::vector<std::pair<std::string, Box>> Buttons() {
        std::vector<std::pair<std::string, Box>> out;
        GameObject* start = GameController::instance->startCanvas.get();
        for (const char* name :
             {"Title", "Level Label", "Play Button", "Upgrades Button", "Settings Button"}) {
            GameObject* go = Named(start, name);
            // Hidden or missing entries are left out and later ones move up, so an index into the
            // result holds only after its size has been checked.
            if (go && go->activeInHierarchy()) out.emplace_back(name, Drawn(go));
        }
        return out;
    }

    fs::path data_;
    std::unique_ptr<Engine> engine_;
    // Borrowed from Tessaly::services(), not owned here.
    LocalPublisherServices* local_ = nullptr;
};

TEST_P(LayoutTest, TheStartMenuSitsAboveTheConsentBannerAndComesBackOnceAnswered) {
    ASSERT_TRUE(local_->presenter().IsOpen(AdPanel::ConsentBanner));
    const Box consent = Panel(AdPanel::ConsentBanner);
    const auto lifted = Buttons();
    // With all five present, index 2 is the Play Button, which the last check relies on.
    ASSERT_EQ(lifted.size(), 5u);
    for (const auto& [name, box] : lifted) {
        EXPECT_FALSE(Overlap(box, consent)) << name << " under the consent banner";
        // Half a pixel is allowed for rounding.
        EXPECT_LE(box.max.y, h() + 0.5f) << name << " off the top";
        // The title's and level's text boxes overlap as laid out; the buttons keep apart.
        for (const auto& [other, otherBox] : lifted) {
            const bool buttons = name.find("Button") != std::string::npos &&
                                 other.find("Button") != std::string::npos;
            // Compares pairs of buttons alone. Both loops walk the same vector by reference, so
            // equal addresses mean a box met itself.
            EXPECT_TRUE(!buttons || &box == &otherBox || !Overlap(box, otherBox))
                << name << " over " << other;
        }
    }

    if (h() > w()) {
        const Box accept = screen()->ConsentButtonBox(true, w(), h());
        Tap((accept.min + accept.max) * 0.5f);
    } else {
        local_->presenter().Close(AdPanel::ConsentBanner);  // under the prompt: no tap reaches it
    }
    RunFrames(2);
    ASSERT_FALSE(local_->presenter().IsOpen(AdPanel::ConsentBanner));
    const auto down = Buttons();
    GameObject* play = Named(GameController::instance->startCanvas.get(), "Play Button");
    // Checked together with the scale below, so neither the lift nor any shrinking made for the
    // banner may remain.
    EXPECT_EQ(play->GetComponent<RectTransform>()->anchoredPosition, Vec2(0.0f, -560.0f))
        << "back where it was laid out";
    EXPECT_EQ(play->transform()->localScale(), Vec3(1.0f));
    if (h() > w()) {
        // With y growing upwards, a smaller min.y means the Play Button came down once the banner
        // was gone.
        EXPECT_LT(down[2].second.min.y, lifted[2].second.min.y);
    }
}

TEST_P(LayoutTest, FinishKeepsAFingersGapAboveTheSkipOffer) {
    GameController::instance->Play();
    RunFrames(2);
    PlayManager* pm = PlayManager::instance;
    ASSERT_TRUE(pm && pm->finishButton && pm->skipButton);
    auto* finish = pm->finishButton->GetComponent<RectTransform>();
    auto* skip = pm->skipButton->GetComponent<RectTransform>();
    // Both are switched on by hand, so the gap is measured with the two showing at once, whatever
    // the state of play.
    pm->finishButton->SetActive(true);
    pm->skipButton->gameObject()->SetActive(true);
    RunFrames(2);
    const Box f = Drawn(finish->gameObject()), s = Drawn(skip->gameObject());
    // The distance along each axis is 0 where the spans overlap. If Finish covers x 100 to 200 and
    // Skip 150 to 250, dx is max(0, -150, -50) = 0; with Finish starting at y 300 and Skip ending
    // at 230, dy is 70, and hypot gives a gap of 70.
    const float dx = std::max({0.0f, f.min.x - s.max.x, s.min.x - f.max.x});
    const float dy = std::max({0.0f, f.min.y - s.max.y, s.min.y - f.max.y});
    EXPECT_GE(std::hypot(dx, dy) + 0.5f, FingerGap::GapPixels(w(), h()));
    // A floor for every size: 0.12 * 540 is 64.8, less half a pixel, so the required gap may not
    // drop below 64.3 pixels.
    EXPECT_GE(FingerGap::GapPixels(w(), h()), 0.12f * 540.0f - 0.5f);
}

TEST_P(LayoutTest, ARotatePromptTakesEveryPointOverTheTileAndTheBanners) {
    if (h() > w()) GTEST_SKIP() << "upright: no prompt";
    GameObject* root = GameObject::Find("Rotate Prompt");
    ASSERT_TRUE(root && Named(root, "Rotate Panel")->activeSelf());
    auto* prompt = root->GetComponent<Canvas>();
    auto centre = [](const Box& b) { return (b.min + b.max) * 0.5f; };
    // Worked out as if no banner were open, so the point list does not depend on whether the tile
    // is showing.
    const Box tile = ScreenAdPresenter::PanelBoxFor(AdPanel::CrossPromo, w(), h(), 0, false);
    const Box consent = Panel(AdPanel::ConsentBanner);
    const std::vector<Vec2> points = {
        {w() * 0.5f, h() * 0.5f}, centre(tile), tile.min, tile.max,
        centre(consent),          consent.min,  {1, 1},   {w() - 1, h() - 1}};
    for (Vec2 p : points) {
        // The top hit as the UI raycast takes it: the last source drawn that takes the point.
        UiDrawSource* top = nullptr;
        const auto order = UiDrawSource::InDrawOrder();
        // Walks from the last drawn to the first and stops at the first taker. A canvas takes a
        // point if it is active and has a raycast target there; other sources, such as the
        // publisher's panels, answer through BlocksPointer.
        for (auto it = order.rbegin(); it != order.rend() && !top; ++it) {
            auto* canvas = dynamic_cast<Canvas*>(*it);
            if (canvas ? canvas->isActiveAndEnabled() && canvas->TopRaycastTarget(p)
                       : (*it)->BlocksPointer(p))
                top = *it;
        }
        EXPECT_EQ(top, prompt) << "at " << p.x << "," << p.y;
    }
    // A tap on the tile's close button or the banner's Accept under the prompt does nothing.
    const bool tileOpen = local_->presenter().IsOpen(AdPanel::CrossPromo);
    ASSERT_TRUE(screen());
    Tap(centre(screen()->CloseBox(AdPanel::CrossPromo, w(), h())));
    Tap(centre(screen()->ConsentButtonBox(true, w(), h())));
    // Compared with the state before the taps, because the tile need not have been open to begin
    // with.
    EXPECT_EQ(local_->presenter().IsOpen(AdPanel::CrossPromo), tileOpen);
    EXPECT_TRUE(local_->presenter().IsOpen(AdPanel::ConsentBanner));
}

TEST_P(LayoutTest, APurchaseLightsAPipAndSaysWhatTheNextDoes) {
    if (h() != 1170.0f) GTEST_SKIP() << "one size is enough";
    GameObject* screenObj = Named(GameController::instance->startCanvas.get(), "Upgrade Screen");
    ASSERT_TRUE(screenObj);
    screenObj->SetActive(true);
    RunFrames(2);
    auto* mgr = screenObj->GetComponent<UpgradeManager>();
    ASSERT_TRUE(mgr);
    UpgradeButton* speed = mgr->speedButton.get();
    ASSERT_TRUE(speed && speed->pips.size() == 5 && speed->nextText);
    // Counts pips by their red channel alone, so the lit and unlit colours must differ in red for
    // the count to mean anything.
    auto lit = [speed] {
        int n = 0;
        for (const auto& pip : speed->pips)
            n += pip->color.r == speed->pipOn.r;
        return n;
    };
    // The fresh data folder means no upgrade is owned yet, so the text must be the one for level
    // 0.
    EXPECT_EQ(lit(), 0);
    EXPECT_EQ(speed->nextText->text,
              UpgradeManager::NextText(UpgradeManager::UpgradeName::Speed, 0));
    for (int bought = 1; bought <= 5; ++bought) {
        // Upgrade() works on the button stored here, so setting it stands in for the player's
        // press. It is set again before each purchase.
        mgr->pressedUpgradeButton = speed;
        mgr->Upgrade();
        EXPECT_EQ(lit(), bought);
    }
    EXPECT_EQ(speed->nextText->text, "Fully upgraded");
    EXPECT_FALSE(speed->button->interactable) << "a sixth level would do nothing";
    // The limit differs by upgrade: Kick is full at level 1, where Speed takes five.
    EXPECT_EQ(UpgradeManager::NextText(UpgradeManager::UpgradeName::Kick, 1), "Fully upgraded");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutTest,
                         ::testing::Values(Vec2(540, 960), Vec2(540, 1170), Vec2(768, 1024),
                                           Vec2(1170, 540)),
                         [](const auto& param) {
                             // Gives names such as 540x960. The casts drop the decimal part, since
                             // a test name may not contain a point.
                             return std::to_string(static_cast<int>(param.param.x)) + "x" +
                                    std::to_string(static_cast<int>(param.param.y));
                         });

}  // namespace
}  // namespace pg::test
