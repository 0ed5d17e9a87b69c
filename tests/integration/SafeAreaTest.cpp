/*
 * Runs the game at one phone size and two pixel densities and checks where its controls land. The
 * first fixture builds its own engine with the publisher panels on it, then one test walks from
 * the consent question through the start screen into posing, measuring every box after each step.
 * The second fixture starts level 1 on top of FlowTest and checks the head handle's size and touch
 * reach. Both set the global Screen before the engine or the base fixture starts, and reset it
 * once that is torn down, so a density can't leak into the next test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "integration/FlowFixture.h"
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
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

namespace fs = std::filesystem;
using Box = ScreenAdPresenter::Box;

// A phone in points, drawn at a pixel ratio, with a notch and a home indicator (in points).
struct Phone {
    int width, height;
    float ratio;
    Screen::Insets notch;  // points
    // Pixels, cut to whole numbers: 390 x 844 points at ratio 3 gives 1170 x 2532.
    int w() const { return static_cast<int>(width * ratio); }
    int h() const { return static_cast<int>(height * ratio); }
    // Pixels, in the order top, right, bottom, left. At ratio 3 the 47-point notch becomes 141 and
    // the 34-point home indicator 102.
    Screen::Insets insets() const {
        return {notch.top * ratio, notch.right * ratio, notch.bottom * ratio, notch.left * ratio};
    }
};

// Goes into the data directory's name, as in "1170x2532@3", so each phone gets a directory of its
// own.
std::string Describe(const Phone& p) {
    return std::to_string(p.w()) + "x" + std::to_string(p.h()) + "@" +
           std::to_string(static_cast<int>(p.ratio));
}

// The box of an object in screen pixels. The layout is rebuilt from the root canvas first, so the
// corners are not those of an earlier layout. The object needs a RectTransform and a Canvas at or
// above it; neither is checked here.
Box Drawn(GameObject* go) {
    go->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
    Vec2 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0], c[2]};
}

// The game on the local publisher services drawn on screen (a first launch shows the consent
// banner and the tile) on a phone with its insets.
class SafeAreaTest : public ::testing::TestWithParam<Phone> {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(ProjectSettings::Load(pg::test::AssetsPath(), errors));
        data_ = fs::temp_directory_path() /
                ("posegame-safe-" + std::to_string(::getpid()) + "-" + Describe(GetParam()));
        // The process id keeps parallel runs apart, but ids come round again. Clearing the
        // directory makes sure the run starts with no saved data, which the consent question at
        // the start relies on.
        fs::remove_all(data_);
        Screen::SetSize(phone().w(), phone().h());
        Screen::SetSafeInsets(phone().insets());
        Screen::SetPixelRatio(phone().ratio);
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        desc.dataDir = data_.string();
        engine_ = std::make_unique<Engine>(desc);
        engine_->AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
        PublisherSetup::Options onScreen;
        onScreen.screenshot = true;
        ASSERT_EQ(PublisherSetup::Install(*engine_, onScreen), 0);
        ASSERT_TRUE(engine_->scenes().LoadBuildList());
        local_ = dynamic_cast<LocalPublisherServices*>(Tessaly::services());
        ASSERT_NE(local_, nullptr);
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(0));
        RunFrames(30);
        ASSERT_TRUE(GameController::instance);
    }
    void TearDown() override {
        // The engine goes before the directory it was given for its data. The error_code form
        // keeps a failed delete from throwing out of the teardown.
        engine_.reset();
        Screen::Reset();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    const Phone& phone() const { return GetParam(); }
    void RunFrames(int n) { engine_->RunFrames(n, 1.0f / 60.0f); }
    // Null if the presenter is of another kind; the callers use the result unchecked.
    ScreenAdPresenter* screen() { return dynamic_cast<ScreenAdPresenter*>(&local_->presenter()); }

    // Where on screen nothing the player presses may go.
    bool Inside(const Box& b) const {
        // Pixels with y growing upward, so the bottom inset bounds min.y and the top one max.y. At
        // ratio 3 a box must lie within y 102 to 2391 (2532 - 141), give or take half a pixel for
        // rounding.
        const Screen::Insets s = phone().insets();
        const float tol = 0.5f;
        return b.min.x >= s.left - tol && b.min.y >= s.bottom - tol &&
               b.max.x <= phone().w() - s.right + tol && b.max.y <= phone().h() - s.top + tol;
    }
    // Every button shown now, the characters' handles aside (they go where the limbs are), and
    // the publisher's open panels' buttons.
    void ExpectEveryButtonSafe(const std::string& when) {
        // Counted so that a screen with no buttons found fails instead of passing with nothing
        // checked.
        int seen = 0;
        for (Button* b : FindObjectsOfType<Button>()) {
            GameObject* go = b->gameObject();
            if (!go->activeInHierarchy() || !go->GetComponent<RectTransform>()) continue;
            Canvas* canvas = go->GetComponentInParent<Canvas>();
            // The handles are told apart by their root canvas's name alone; renaming that canvas
            // would bring them into this check.
            if (!canvas || canvas->rootCanvas()->gameObject()->name() == "Handles Canvas") continue;
            const Box box = Drawn(go);
            ++seen;
            EXPECT_TRUE(Inside(box)) << when << ": " << go->name() << " at " << box.min.x << ","
                                     << box.min.y << " - " << box.max.x << "," << box.max.y;
        }
        EXPECT_GT(seen, 0) << when;
        const float w = static_cast<float>(phone().w()), h = static_cast<float>(phone().h());
        // The publisher's panels are asked for their boxes through the presenter, and only while
        // open.
        if (local_->presenter().IsOpen(AdPanel::CrossPromo)) {
            EXPECT_TRUE(Inside(screen()->PanelBox(AdPanel::CrossPromo, w, h))) << when << ": tile";
            EXPECT_TRUE(Inside(screen()->CloseBox(AdPanel::CrossPromo, w, h)))
                << when << ": tile's close";
        }
        if (local_->presenter().IsOpen(AdPanel::ConsentBanner)) {
            for (bool accept : {true, false})
                EXPECT_TRUE(Inside(screen()->ConsentButtonBox(accept, w, h)))
                    << when << ": consent " << accept;
        }
        // Only the lower edge is held to the inset here.
        if (local_->presenter().IsOpen(AdPanel::Banner)) {
            const Box banner = screen()->PanelBox(AdPanel::Banner, w, h);
            EXPECT_GE(banner.min.y, phone().insets().bottom - 0.5f) << when << ": banner";
        }
    }

    fs::path data_;
    std::unique_ptr<Engine> engine_;
    LocalPublisherServices* local_ = nullptr;
};

TEST_P(SafeAreaTest, EveryButtonAndPanelKeepsOutOfTheNotchAndTheHomeIndicator) {
    ASSERT_TRUE(local_->presenter().IsOpen(AdPanel::ConsentBanner));
    ExpectEveryButtonSafe("start, consent asked");

    const float w = static_cast<float>(phone().w()), h = static_cast<float>(phone().h());
    const Box accept = screen()->ConsentButtonBox(true, w, h);
    // Down and up go in separate frames, so the press is seen held for a frame before it is
    // lifted.
    for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
        engine_->input().Queue({kind, (accept.min + accept.max) * 0.5f});
        RunFrames(1);
    }
    RunFrames(3);
    ASSERT_FALSE(local_->presenter().IsOpen(AdPanel::ConsentBanner));
    ExpectEveryButtonSafe("start");

    GameController::instance->Play();
    RunFrames(30);
    ASSERT_TRUE(PlayManager::instance && PlayManager::instance->gameStarted);
    ExpectEveryButtonSafe("posing");
    // The banner shows while posing; Finish stands on it, not under it.
    if (AdManager::instance && AdManager::instance->bannerAdHeight > 0.0f) {
        const Box banner = screen()->PanelBox(AdPanel::Banner, w, h);
        GameObject* finish = GameObject::Find("Finish Button");
        ASSERT_TRUE(finish);
        EXPECT_GE(Drawn(finish).min.y, banner.max.y - 0.5f);
    }
}

// One phone at two densities: an inset taken as points where pixels are meant passes at ratio 1
// and shows up at 3. The side insets are zero, so left and right are checked against the screen's
// edges only.
INSTANTIATE_TEST_SUITE_P(Phones, SafeAreaTest,
                         ::testing::Values(Phone{390, 844, 1.0f, {47, 0, 34, 0}},
                                           Phone{390, 844, 3.0f, {47, 0, 34, 0}}),
                         [](const auto& param) {
                             // Gives "1170x2532at3". GoogleTest allows only letters, digits and
                             // underscores in these names, so Describe's "@" won't do.
                             return std::to_string(param.param.w()) + "x" +
                                    std::to_string(param.param.h()) + "at" +
                                    std::to_string(static_cast<int>(param.param.ratio));
                         });

// Handles are sized in points: the same size to a finger at any pixel density.
class HandleSizeTest : public FlowTest, public ::testing::WithParamInterface<float> {
protected:
    // The same phone in pixels, set before the base fixture starts the game.
    void SetUp() override {
        Screen::SetSize(static_cast<int>(390 * ratio()), static_cast<int>(844 * ratio()));
        Screen::SetPixelRatio(ratio());
        FlowTest::SetUp();
        StartPlaying(1);
        RunFrames(10);
        ASSERT_TRUE(PlayManager::instance && !PlayManager::instance->playerControllers.empty());
        pc_ = PlayManager::instance->playerControllers[0].get();
        ASSERT_TRUE(pc_ && pc_->headTarget);
        for (size_t i = 0; i < pc_->allHandles.size(); ++i)
            if (pc_->allHandles[i].target.get() == pc_->headTarget.get())
                head_ = static_cast<int>(i);
        // head() indexes with head_ unchecked, so a head that was not found must stop the test
        // here.
        ASSERT_GE(head_, 0);
    }
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
    }
    float ratio() const { return GetParam(); }
    // On screen in points.
    Vec2 SizeInPoints(GameObject* go) const {
        // Divided back by the ratio: a ring 210 pixels wide at ratio 3 is 70 points.
        const Box b = Drawn(go);
        return (b.max - b.min) / ratio();
    }
    const PlayerController::Handle& head() const { return pc_->allHandles[head_]; }

    PlayerController* pc_ = nullptr;
    int head_ = -1;
};

TEST_P(HandleSizeTest, AHandleAndItsReachAreTheSameInPointsAtAnyDensity) {
    GameObject* button = head().button->gameObject();
    ASSERT_TRUE(button->activeInHierarchy());
    // As at ratio 1 before: a 70 px ring around a 29.4 px dot.
    EXPECT_NEAR(SizeInPoints(button).x, 70.0f, 0.01f);
    // The ring's only child is the dot measured next.
    ASSERT_EQ(button->transform()->children().size(), 1u);
    EXPECT_NEAR(SizeInPoints(button->transform()->children()[0]->gameObject()).x, 29.4f, 0.01f);

    // Above the head nothing else is near: the radius alone decides.
    const Vec2 at = PlayerController::ButtonScreenPoint(head());
    // 99 points hits and 101 misses, which puts the reach at about 100 points. At ratio 3 those
    // are 297 and 303 pixels, so a reach fixed in pixels would fail at one of the densities.
    PlayerController* owner = nullptr;
    for (float points : {30.0f, 99.0f})
        EXPECT_EQ(PlayManager::instance->NearestHandle(at + Vec2(0.0f, points * ratio()), &owner),
                  head().button.get())
            << points << " points above";
    EXPECT_EQ(PlayManager::instance->NearestHandle(at + Vec2(0.0f, 101.0f * ratio()), &owner),
              nullptr);

    // A real press 30 points above picks and drags it.
    engine->input().Queue({PointerEvent::Kind::Down, at + Vec2(0.0f, 30.0f * ratio())});
    RunFrames(2);
    // selectedHandle is compared as an index into allHandles, the list head_ was found in.
    EXPECT_EQ(pc_->selectedHandle, head_);
    engine->input().Queue({PointerEvent::Kind::Up, at + Vec2(0.0f, 30.0f * ratio())});
    RunFrames(2);
}

INSTANTIATE_TEST_SUITE_P(Ratios, HandleSizeTest, ::testing::Values(1.0f, 3.0f),
                         [](const auto& param) {
                             return "at" + std::to_string(static_cast<int>(param.param));
                         });

}  // namespace
}  // namespace pg::test
