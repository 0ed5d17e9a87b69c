/*
 * Autoplays twelve levels per launch on a null render backend and checks, in frames where the pose
 * can change, that handles, buttons, caption and publisher banners keep clear of each other. Play
 * builds an Engine, gives Autoplay a callback that counts frames and collects overlap texts, and
 * asserts on the totals once the levels are done. Three launches run in order over one data
 * directory, so what an earlier one stores is there for a later one. The sequence is repeated for
 * four screen sizes, starting each time from an empty directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/SkipButton.h"
#include "flow/FirstDragHint.h"
#include "flow/PlayManager.h"
#include "platform/core/Core.h"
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
#include "platform/ui/UiEventSystem.h"
#include "player/PlayerController.h"
#include "support/TestPaths.h"
#include "tools/Autoplay.h"

namespace pg::test {
namespace {

namespace fs = std::filesystem;

// Also the least number of frames in which Finish must be seen pressed, one for each level.
constexpr int kPosingLevels = 12;

// An upright rectangle, min being the lower left corner. The comparisons are strict, so boxes that
// only touch are apart: spans 0 to 10 and 10 to 20 fail on 10 < 10.
struct Box {
    Vec2 min{0.0f}, max{0.0f};
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Corners 0 and 2 are diagonal opposites. They describe the whole rectangle only while it is not
// rotated.
Box Drawn(RectTransform* rt) {
    Vec2 c[4];
    rt->GetWorldCorners(c);
    return {c[0], c[2]};
}

// A bottom-anchored child of a drawn rectangle as its layout will place it, shown or not (the
// skip offer is hidden until its time, Finish until the pose is close).
Box Placed(RectTransform* child, const Box& parent, float scale) {
    // Offsets and sizes are in canvas units, hence the scale; the parent is in pixels already. In
    // a parent 540 wide, at scale 1, a child 200 wide with anchor and pivot 0.5 and no x offset
    // gets 270 - 100 = 170 as its left edge and 370 as its right. Only anchorMin is read and
    // sizeDelta is taken as the full size, so the child must not stretch between two anchors.
    const Vec2 size = parent.max - parent.min;
    const Vec2 anchor = parent.min + size * child->anchorMin;
    const Vec2 extent = child->sizeDelta * scale;
    const Vec2 lo = anchor + child->anchoredPosition * scale - extent * child->pivot;
    return {lo, lo + extent};
}

struct Launch {
    const char* what;
    std::optional<bool> consent;  // answered at start-up
    // Whether the advert banner is open in at least one checked frame, not in all of them.
    bool bannerUp;
};

// Every level's frames between the start of play and Finish, checked: the handles, Finish, the
// skip offer, the hint's caption and the publisher's two banners keep apart. Finish is pressed
// in its middle, as a player would, and must finish the pose with no handle picked.
class ReturningScreenTest : public ::testing::TestWithParam<Vec2> {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        ASSERT_TRUE(ProjectSettings::Load(pg::test::AssetsPath(), errors));
        // The process id keeps test processes running side by side out of each other's stored
        // progress, and the height tells the four sizes apart.
        data_ = fs::temp_directory_path() / ("posegame-returning-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(static_cast<int>(GetParam().y)));
        fs::remove_all(data_);
        Screen::SetSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
    }
    void TearDown() override {
        // The screen size is static and would carry over into later tests. The error_code overload
        // keeps a failed clean-up from throwing.
        Screen::Reset();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }

    // The engine is local, so it is gone on return and the next call is a new launch that shares
    // only the files in data_. A failed ASSERT here leaves this launch, not the test: the launches
    // after it still run.
    void Play(const Launch& launch) {
        SCOPED_TRACE(launch.what);
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        desc.dataDir = data_.string();
        Engine engine(desc);
        engine.AddService(std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
        ASSERT_EQ(PublisherSetup::Install(engine, PublisherSetup::Options{}), 0);
        ASSERT_TRUE(engine.scenes().LoadBuildList());
        // Which panels are open is asked of the presenter, reached through the concrete local
        // type. With other services installed the cast gives null and the launch stops here.
        auto* local = dynamic_cast<LocalPublisherServices*>(Tessaly::services());
        ASSERT_NE(local, nullptr);
        ScopedMemoryLog log;

        // The callback holds these and level by reference, so they must outlive the Autoplay
        // below.
        int checked = 0, captionChecked = 0, bannerFrames = 0, pressedFinish = 0, grabbed = 0;
        std::vector<std::string> overlaps;
        Autoplay::Options options;
        options.consent = launch.consent;
        options.pressMiddle = true;
        int level = 0;
        options.onFrame = [&](double) {
            PlayManager* pm = PlayManager::instance;
            GameObject* finish = pm ? pm->finishButton.get() : nullptr;
            // Frames before play has begun, or once the pose can no longer change, are left out.
            if (!pm || !finish || !pm->gameStarted || !pm->handlesReady || !pm->PoseCanChange())
                return;
            UiEventSystem* events = UiEventSystem::Find();
            // Counts frames, not presses: one press may span several, which is why the total is
            // compared with "at least".
            if (events && events->pressedObject() == finish) {
                ++pressedFinish;
                for (const Ref<PlayerController>& ref : pm->playerControllers) {
                    if (PlayerController* pc = ref.get()) grabbed += pc->selectedHandle >= 0;
                }
            }
            const float w = static_cast<float>(Screen::width());
            const float h = static_cast<float>(Screen::height());
            // The skip offer is measured against this rectangle too, so its parent must have the
            // same bounds as that of Finish.
            auto* safe = finish->transform()->parent()->GetComponent<RectTransform>();
            const float scale = finish->GetComponentInParent<Canvas>()->scaleFactor();
            // The layout is brought up to date before any corners are read, so that boxes from an
            // earlier layout are not compared.
            finish->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
            const Box area = Drawn(safe);
            // Finish has to stay the first entry, since it is erased by position further down.
            std::vector<std::pair<std::string, Box>> ui = {
                {"Finish", Placed(finish->GetComponent<RectTransform>(), area, scale)}};
            if (pm->skipButton)
                ui.emplace_back("the skip offer",
                                Placed(pm->skipButton->GetComponent<RectTransform>(), area, scale));
            for (FirstDragHint* hint : FindObjectsOfType<FirstDragHint>()) {
                GameObject* shown = hint->visuals.get();
                if (hint->caption && shown && shown->activeInHierarchy()) {
                    ui.emplace_back("the hint's caption", Drawn(hint->caption.get()));
                    ++captionChecked;
                }
            }
            const float bannerHeight =
                AdManager::instance ? AdManager::instance->bannerAdHeight : 0;
            const bool banner = local->presenter().IsOpen(AdPanel::Banner);
            bannerFrames += banner;
            std::vector<std::pair<std::string, Box>> panels;
            for (AdPanel panel : {AdPanel::Banner, AdPanel::ConsentBanner}) {
                if (!local->presenter().IsOpen(panel)) continue;
                // The last argument tells the box calculation whether the advert banner is open,
                // as the consent banner then has to share the screen with it.
                auto b = ScreenAdPresenter::PanelBoxFor(panel, w, h, bannerHeight, banner);
                panels.emplace_back(
                    panel == AdPanel::Banner ? "the advert banner" : "the consent banner",
                    Box{b.min, b.max});
            }
            std::vector<std::pair<std::string, Box>> handles;
            for (const Ref<PlayerController>& ref : pm->playerControllers) {
                if (PlayerController* pc = ref.get()) {
                    for (size_t i = 0; i < pc->allHandles.size(); ++i) {
                        const PlayerController::Handle& hd = pc->allHandles[i];
                        if (hd.button && hd.button->gameObject()->activeInHierarchy())
                            handles.emplace_back("handle " + std::to_string(i),
                                                 Drawn(hd.button->GetComponent<RectTransform>()));
                    }
                }
            }
            // The address test stops an entry from being compared with itself when a list is
            // checked against itself. Such a check visits both orders, so one overlapping pair in
            // ui is reported twice.
            auto apart = [&](const auto& as, const auto& bs) {
                for (const auto& [an, a] : as) {
                    for (const auto& [bn, b] : bs) {
                        if (&a != &b && a.Overlaps(b))
                            overlaps.push_back("level " + std::to_string(level) + ": " + an +
                                               " over " + bn);
                    }
                }
            };
            // A handle on its way under the finger goes where the finger takes it; Finish
            // counts while it is up.
            apart(ui, panels);
            apart(ui, ui);
            apart(handles, panels);
            // Comes after the checks against panels and ui, so a hidden Finish still has to keep
            // its place free of those; only the handles may lie there.
            if (!finish->activeInHierarchy()) ui.erase(ui.begin());
            apart(handles, ui);
            ++checked;
        };
        Autoplay autoplay(engine, options);
        // The callback puts the current value of level in its messages, so the loop uses the outer
        // variable and declares none of its own.
        for (level = 1; level <= kPosingLevels; ++level) {
            Autoplay::Result r = autoplay.PlayLevel(level);
            EXPECT_TRUE(r.won) << r.Line();
            for (const std::string& note : r.notes)
                ADD_FAILURE() << "level " << level << ": " << note;
        }
        // Without these two lower bounds a run in which nothing was compared would pass. The
        // caption is required in each launch, the later ones included.
        EXPECT_GT(checked, 0);
        EXPECT_GT(captionChecked, 0) << "the first level's hint was never up";
        EXPECT_EQ(bannerFrames > 0, launch.bannerUp);
        EXPECT_GE(pressedFinish, kPosingLevels);
        EXPECT_EQ(grabbed, 0) << "frames a handle was held under the pressed Finish button";
        EXPECT_FALSE(log->ContainsSubstring("finish refused"));
        // One bad layout can repeat in every frame, so only the count and the two ends are
        // printed.
        if (!overlaps.empty())
            ADD_FAILURE() << overlaps.size() << " overlaps, the first " << overlaps[0]
                          << ", the last " << overlaps.back();
    }

    fs::path data_;
};

// The order matters: the first launch needs the empty directory from SetUp, and the other two are
// later launches because of what it left there.
TEST_P(ReturningScreenTest, NothingOverlapsAndFinishInItsMiddleFinishes) {
    Play({"a first launch: the consent banner up, no advert banner", {}, false});
    Play({"a later one: the advert banner under the unanswered consent banner", {}, true});
    Play({"a later one that answers: the advert banner alone", true, true});
}

// The height to width ratios run from 4:3 (768x1024) to 21:9 (540x1260).
INSTANTIATE_TEST_SUITE_P(Sizes, ReturningScreenTest,
                         ::testing::Values(Vec2(540, 960), Vec2(540, 1170), Vec2(540, 1260),
                                           Vec2(768, 1024)),
                         [](const ::testing::TestParamInfo<Vec2>& size) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is joined with an x, as in 540x1170.
                             return std::to_string(static_cast<int>(size.param.x)) + "x" +
                                    std::to_string(static_cast<int>(size.param.y));
                         });

}  // namespace
}  // namespace pg::test
