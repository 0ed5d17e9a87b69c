/*
 * Tests the advert and consent panels from the request through the Tessaly facade down to the
 * drawn quads. Some tests use a headless presenter and press its buttons by call or let its policy
 * close the adverts; others use the on-screen presenter and send pointer events through the
 * engine's input. Callbacks are checked only after frames have run, since requests do not answer
 * inside the call. The drawing tests collect a presenter's draw list, pick out the glyph quads and
 * compare them with its labels and boxes. Screen size is shared state, so tests that set it reset
 * it at the end.
 */
#include <algorithm>

#include "PublisherFixture.h"
#include "platform/publisher/PanelText.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

using PanelsTest = LocalServicesTest;

// The glyph quads of a draw list: the commands that sample an alpha-only texture, as each
// quad's screen box and where in the atlas it samples.
struct Glyphs {
    std::vector<ScreenAdPresenter::Box> quads;
    std::vector<Vec2> uvs;
    // One entry for each text command, not for each quad, so its length differs from that of the
    // other two lists.
    std::vector<const Texture*> textures;
};

// Takes six indices at a time as one quad of two triangles and reduces their vertices to a
// bounding box. Commands with any other kind of texture, or none marked alpha-only, are passed
// over, so panel backgrounds do not count as text.
Glyphs GlyphQuads(const UiDrawList& list) {
    Glyphs out;
    for (const UiDrawCommand& c : list.commands) {
        if (!c.alphaOnlyTexture) continue;
        out.textures.push_back(c.texture);
        for (uint32_t i = c.firstIndex; i + 6 <= c.firstIndex + c.indexCount; i += 6) {
            // The box starts inside out, with its minimum far above its maximum, so the first
            // vertex sets both corners.
            ScreenAdPresenter::Box b{Vec2(1e9f), Vec2(-1e9f)};
            for (uint32_t k = 0; k < 6; ++k) {
                Vec2 p = list.vertices[list.indices[i + k]].position;
                b.min = glm::min(b.min, p);
                b.max = glm::max(b.max, p);
            }
            out.quads.push_back(b);
            // The first vertex's coordinate stands for the whole glyph; it is enough to tell
            // whether the same quad samples another glyph later.
            out.uvs.push_back(list.vertices[list.indices[i]].uv);
        }
    }
    return out;
}

// Counts the characters that should give a quad, which leaves out spaces. It counts bytes, so the
// result equals the number of glyphs only for labels of single-byte characters.
size_t InkedCharacters(const std::vector<std::string>& labels) {
    size_t n = 0;
    for (const std::string& l : labels)
        n +=
            static_cast<size_t>(std::count_if(l.begin(), l.end(), [](char c) { return c != ' '; }));
    return n;
}

// The comparisons are strict, so boxes that only share an edge do not overlap: spans 0 to 10 and
// 10 to 20 fail on 10 < 10.
bool Overlaps(const ScreenAdPresenter::Box& a, const ScreenAdPresenter::Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(PanelsTest, BannerReportsItsHeightWhenDisplayedAndHidesOnRequest) {
    LocalPublisherConfig config;
    config.bannerHeight = 120.0f;
    Install(config);
    std::vector<float> heights;
    Tessaly::ShowBanner([&](float h) { heights.push_back(h); });
    EXPECT_TRUE(heights.empty());
    RunFrames(1);
    EXPECT_EQ(heights, std::vector<float>{120.0f});
    EXPECT_TRUE(screen->IsOpen(AdPanel::Banner));
    Tessaly::HideBanner();
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));
    // An empty callback is accepted, and the second way of hiding must close the banner as well as
    // the first.
    Tessaly::ShowBanner({});
    Tessaly::AdsManager::HideBanner();
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));

    // Once adverts are switched off, a request neither opens the banner nor calls back, so the
    // list keeps the single height from the first showing.
    Tessaly::AdsManager::DisableBannerAndInterstitial();
    Tessaly::ShowBanner([&](float h) { heights.push_back(h); });
    RunFrames(2);
    EXPECT_EQ(heights.size(), 1u);
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));
}

TEST_F(PanelsTest, ConsentAndCrossPromotion) {
    for (bool applies : {true, false}) {
        SCOPED_TRACE(applies);
        // The old engine goes before the new one is made, and the new one has no data folder, so
        // an answer from the first pass cannot affect the second.
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
        LocalPublisherConfig config;
        config.gdprApplies = applies;
        Install(config);
        // An optional tells "not answered yet" from an answer of false, which a plain bool could
        // not do in the second pass.
        std::optional<bool> answer;
        Tessaly::RequestGdprApplicability([&](bool a) { answer = a; });
        EXPECT_FALSE(answer);
        Tessaly::ShowGDPRBanner();
        RunFrames(1);
        EXPECT_EQ(answer, applies);
        EXPECT_EQ(screen->IsOpen(AdPanel::ConsentBanner), applies);
    }
    // The loop ends with an installation where consent does not apply; the settings panel must
    // still open when asked for.
    int closed = 0;
    Tessaly::ShowGDPRSettings([&] { ++closed; });
    EXPECT_TRUE(screen->IsOpen(AdPanel::ConsentSettings));
    RunFrames(2);
    EXPECT_EQ(closed, 0);
    screen->PressClose(AdPanel::ConsentSettings);
    RunFrames(1);
    EXPECT_FALSE(screen->IsOpen(AdPanel::ConsentSettings));
    EXPECT_EQ(closed, 1);
    // One more frame shows that the close is reported once and not again on later frames.
    RunFrames(1);
    EXPECT_EQ(closed, 1);

    int promoted = 0;
    // Hiding is what completes the cross promotion. The count stays at one after the second
    // showing, which has no callback to raise it.
    Tessaly::ShowCrossPromo([&] { ++promoted; });
    EXPECT_TRUE(screen->IsOpen(AdPanel::CrossPromo));
    Tessaly::OmbrelCrossPromo::Hide();
    EXPECT_FALSE(screen->IsOpen(AdPanel::CrossPromo));
    Tessaly::ShowCrossPromo();  // the game passes no callbacks
    Tessaly::HideCrossPromo();
    RunFrames(1);
    EXPECT_EQ(promoted, 1);
}

// Accepted or declined, the answer holds on the next start and the banner stays away; closed
// unanswered (or a stored answer that is none), it is asked again, and so it is once a factory
// reset deleted the answer. Personalised adverts only after an accept.
TEST_F(PanelsTest, ConsentAnswerIsRememberedAndPersonalisedAdvertsWaitForAnAccept) {
    enum class Act { Accept, Decline, CloseUnanswered, CorruptStored };
    for (Act act : {Act::Accept, Act::Decline, Act::CloseUnanswered, Act::CorruptStored}) {
        SCOPED_TRACE(static_cast<int>(act));
        log->Clear();
        TempDir dir;
        // Replaces the fixture's engine with one that stores its settings in this folder; the
        // services must be installed again afterwards because they hold that engine's settings.
        UseDataDir(dir.path);
        if (act == Act::CorruptStored) {
            // Written before the installation, as the complaint about the value is expected in the
            // log as soon as Install returns.
            engine->settings().SetInt(LocalPublisherServices::kConsentKey, 7);
        }
        Install({}, dir.path);
        if (act == Act::CorruptStored) {
            EXPECT_TRUE(log->ContainsSubstring("the stored consent 7 is no answer"));
        }
        EXPECT_FALSE(Tessaly::PersonalisedAds());
        EXPECT_FALSE(screen->personalisedShown());
        Tessaly::ShowGDPRBanner();
        ASSERT_TRUE(screen->IsOpen(AdPanel::ConsentBanner));
        if (act == Act::Accept || act == Act::Decline) {
            screen->PressConsent(act == Act::Accept);
        } else {
            screen->PressClose(AdPanel::ConsentBanner);
        }
        RunFrames(1);
        EXPECT_FALSE(screen->IsOpen(AdPanel::ConsentBanner));
        const bool accepted = act == Act::Accept, answered = accepted || act == Act::Decline;
        EXPECT_EQ(Tessaly::PersonalisedAds(), accepted);
        EXPECT_EQ(screen->personalisedShown(), accepted);
        // The display conditions are ignored here so that pacing cannot refuse the advert; only
        // the kind of advert in the log matters.
        Tessaly::ShowInterstitial({}, true);
        EXPECT_TRUE(log->ContainsSubstring(accepted ? "interstitial shown (personalised)"
                                                    : "interstitial shown (non-personalised)"));

        UseDataDir(dir.path);  // the next start
        Install({}, dir.path);
        Tessaly::ShowGDPRBanner();
        EXPECT_EQ(screen->IsOpen(AdPanel::ConsentBanner), !answered);
        EXPECT_EQ(Tessaly::PersonalisedAds(), accepted);
        // A factory reset deletes the answer: off again, and asked again.
        engine->settings().DeleteAll();
        EXPECT_FALSE(Tessaly::PersonalisedAds());
        Tessaly::ShowGDPRBanner();
        EXPECT_TRUE(screen->IsOpen(AdPanel::ConsentBanner));
        // The engine must go before the folder does: dir is destroyed at the end of this pass, and
        // the engine keeps its settings there.
        engine.reset();
    }
    // The loop leaves the pointer null, so the fixture gets an engine back for the end of the
    // test.
    engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
}

// The same sequence runs under both policies: the rewarded advert reports true when watched and
// false when closed early, while an interstitial calls back once either way. Nobody presses a
// button, so the frames alone must close the panels.
TEST_F(PanelsTest, HeadlessPolicyClosesAdvertsOnItsOwn) {
    struct Case {
        HeadlessAdPresenter::Policy policy;
        bool watched;
    };
    for (Case c : {Case{HeadlessAdPresenter::Policy::Watch, true},
                   Case{HeadlessAdPresenter::Policy::CloseEarly, false}}) {
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
        LocalPublisherConfig config;
        config.rewardedLoadDelaySeconds = 0.0;
        auto presenter = std::make_unique<HeadlessAdPresenter>(c.policy, 1.0);
        // Taken before the presenter is moved into the services, which own it from then on. The
        // pointer holds as long as those services stay installed.
        auto* shown = presenter.get();
        Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(
                                      config, engine->settings(), "", std::move(presenter)));
        RunFrames(1, 0.1f);
        std::vector<bool> results;
        Tessaly::ShowRewardedVideo([&](bool w) { results.push_back(w); });
        Advance(6.0);
        EXPECT_EQ(results, std::vector<bool>{c.watched});
        int interstitials = 0;
        Tessaly::ShowInterstitial([&] { ++interstitials; });
        Advance(1.5);
        EXPECT_EQ(interstitials, 1);
        EXPECT_FALSE(shown->IsOpen(AdPanel::Interstitial));
        // The history is in order of events, so the rewarded advert, asked for first, stands at
        // its front.
        EXPECT_EQ(shown->history().front(), "open rewarded");
    }
}

// The on-screen presenter, driven by pointer input as a player would.
TEST_F(PanelsTest, ScreenPresenterClosesOnItsCloseButtonOnly) {
    Screen::Reset();
    LocalPublisherConfig config;
    config.rewardedLoadDelaySeconds = 0.0;
    auto presenter = std::make_unique<ScreenAdPresenter>(config.bannerHeight);
    auto* drawn = presenter.get();
    Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(config, engine->settings(),
                                                                       "", std::move(presenter)));
    // Even with a load delay of zero the advert needs a frame to become ready.
    RunFrames(1);
    std::vector<bool> results;
    Tessaly::ShowRewardedVideo([&](bool w) { results.push_back(w); });
    Tessaly::ShowBanner({});

    // Asks every registered source, not just this presenter, to show that two open panels share
    // one draw list and that nothing else draws.
    std::vector<const UiDrawList*> lists;
    for (UiDrawSource* s : UiDrawSource::All())
        s->CollectUi(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_GT(lists[0]->indices.size(), 0u);
    EXPECT_EQ(lists[0]->sortingOrder, ScreenAdPresenter::kSortingOrder);

    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Press and release are queued at the same point, then three frames let the input arrive and
    // the callbacks run.
    auto tap = [&](Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(3);
    };
    tap({w * 0.5f, h * 0.5f});  // on the advert itself
    EXPECT_TRUE(results.empty());
    ScreenAdPresenter::Box close = drawn->CloseBox(AdPanel::Rewarded, w, h);
    tap((close.min + close.max) * 0.5f);
    // Closed before the countdown ran out, so the reward is refused. The banner below is a panel
    // of its own and stays open.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(drawn->IsOpen(AdPanel::Rewarded));
    EXPECT_TRUE(drawn->IsOpen(AdPanel::Banner));
    Tessaly::HideBanner();
    lists.clear();
    for (UiDrawSource* s : UiDrawSource::All())
        s->CollectUi(lists);
    // With no panel open the presenter adds no list at all, not an empty one.
    EXPECT_TRUE(lists.empty());
}

// The consent banner answers by its two buttons; a tap elsewhere on it changes nothing.
TEST_F(PanelsTest, ScreenConsentBannerTakesAcceptAndDeclineTaps) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
        Screen::Reset();
        auto presenter = std::make_unique<ScreenAdPresenter>(90.0f);
        auto* drawn = presenter.get();
        Tessaly::Install(*engine,
                         std::make_unique<LocalPublisherServices>(
                             LocalPublisherConfig{}, engine->settings(), "", std::move(presenter)));
        Tessaly::ShowGDPRBanner();
        std::vector<const UiDrawList*> lists;
        // The labels are read after a draw, so they are those of the open panel.
        drawn->CollectUi(lists);
        const auto& labels = drawn->labels();
        EXPECT_NE(std::find(labels.begin(), labels.end(), "Accept"), labels.end());
        EXPECT_NE(std::find(labels.begin(), labels.end(), "Decline"), labels.end());
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        auto tap = [&](Vec2 p) {
            engine->input().Queue({PointerEvent::Kind::Down, p});
            engine->input().Queue({PointerEvent::Kind::Up, p});
            RunFrames(3);
        };
        ScreenAdPresenter::Box banner = drawn->PanelBox(AdPanel::ConsentBanner, w, h);
        // Screen y grows upwards, so max.y is the top edge and the tap lands four pixels below it,
        // away from both buttons.
        tap({(banner.min.x + banner.max.x) * 0.5f, banner.max.y - 4.0f});  // on its title
        EXPECT_TRUE(drawn->IsOpen(AdPanel::ConsentBanner));
        ScreenAdPresenter::Box button = drawn->ConsentButtonBox(accept, w, h);
        // Boxes are upright rectangles, so two opposite corners inside the banner put the whole
        // button inside.
        EXPECT_TRUE(banner.Contains(button.min) && banner.Contains(button.max));
        tap((button.min + button.max) * 0.5f);
        EXPECT_FALSE(drawn->IsOpen(AdPanel::ConsentBanner));
        EXPECT_EQ(Tessaly::PersonalisedAds(), accept);
        EXPECT_EQ(engine->settings().GetInt(LocalPublisherServices::kConsentKey),
                  accept ? LocalPublisherServices::kConsentAccepted
                         : LocalPublisherServices::kConsentDeclined);
    }
}

TEST_F(PanelsTest, RewardedCountdownIsDrawnAsTextThatCountsDown) {
    Screen::Reset();
    LocalPublisherConfig config;
    config.rewardedLoadDelaySeconds = 0.0;
    config.rewardedCountdownSeconds = 5.0;
    auto presenter = std::make_unique<ScreenAdPresenter>(config.bannerHeight);
    auto* drawn = presenter.get();
    Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(config, engine->settings(),
                                                                       "", std::move(presenter)));
    RunFrames(1, 0.1f);
    Tessaly::ShowRewardedVideo({});
    // Draws the panel once and returns its glyphs. If nothing was drawn it returns none, so a
    // failure shows up in the checks and not as a bad access.
    auto frame = [&] {
        std::vector<const UiDrawList*> lists;
        drawn->CollectUi(lists);
        EXPECT_EQ(lists.size(), 1u);
        return lists.empty() ? Glyphs{} : GlyphQuads(*lists[0]);
    };
    auto has = [&](const std::string& label) {
        const auto& l = drawn->labels();
        return std::find(l.begin(), l.end(), label) != l.end();
    };

    Glyphs first = frame();
    ASSERT_NE(drawn->font(), nullptr);
    EXPECT_TRUE(has("Reward in 5"));
    ASSERT_FALSE(first.textures.empty());
    for (const Texture* t : first.textures)
        EXPECT_EQ(t, drawn->font()->atlas());
    // Every inked character of every label became a quad: nothing dropped or cut off.
    EXPECT_EQ(first.quads.size(), InkedCharacters(drawn->labels()));

    // Advance rounds to whole frames: 1.05 s becomes 11 frames of 0.1 s, about 3.9 s remain, and
    // the label rounds that up to 4.
    Advance(1.05);
    Glyphs later = frame();
    EXPECT_TRUE(has("Reward in 4"));
    EXPECT_FALSE(has("Reward in 5"));
    // The loop below indexes both lists by the first one's length, so unequal sizes must end the
    // test here.
    ASSERT_EQ(later.quads.size(), first.quads.size());
    // Digits share their width, so only the glyph sampled changes.
    size_t changed = 0;
    for (size_t i = 0; i < first.uvs.size(); ++i)
        changed += first.uvs[i] != later.uvs[i] ? 1 : 0;
    EXPECT_EQ(changed, 1u);
    EXPECT_FALSE(log->ContainsSubstring("font"));
}

// Each panel's text, on phones small and large: every character is in the bundled subset, on
// whole pixels, inside its panel and clear of the close button.
// Lines break at spaces, and in Chinese (which has none) between any two characters, but never
// before a closing mark; every line fits where a single word allows, and no text is lost.
TEST_F(PanelsTest, PanelTextWrapsAtSpacesAndBetweenChineseCharacters) {
    PanelText text(Font::FromAssets());
    ASSERT_TRUE(text.valid());
    // Widths are in em, so 3.2 at 20 px is 64 px, room for three Chinese characters. In the fourth
    // case the third character of the second line would fit, but then the full stop would begin a
    // line, so it moves down with it. The second case shows a double space becoming one and a line
    // feed breaking a line that has room to spare.
    const struct {
        const char* text;
        float width;  // in em of the 20 px size
        std::vector<std::string> lines;
    } cases[] = {
        {"Close it to return", 6.0f, {"Close it to", "return"}},
        {"Close  it\nnow", 20.0f, {"Close it", "now"}},
        {"我们重视你的隐私", 3.2f, {"我们重", "视你的", "隐私"}},
        {"选择你的数据。", 3.2f, {"选择你", "的数", "据。"}},
        {"看完 Level 1 即可", 4.2f, {"看完", "Level 1", "即可"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = text.Wrap(c.text, 20, c.width * 20.0f);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(PanelsTest, PanelTextFitsItsPanel) {
    const AdPanel kAll[] = {AdPanel::Banner,          AdPanel::CrossPromo,   AdPanel::ConsentBanner,
                            AdPanel::ConsentSettings, AdPanel::Interstitial, AdPanel::Rewarded};
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 1170}, Size{720, 1280}, Size{1080, 2340}}) {
        Screen::SetSize(size.w, size.h);
        auto fw = static_cast<float>(size.w), fh = static_cast<float>(size.h);
        for (AdPanel panel : kAll) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " " +
                         AdPanelName(panel));
            ScreenAdPresenter presenter(90.0f);
            presenter.Open(panel);
            // Set for each panel, though only the rewarded advert is known here to show a
            // countdown; 12 gives a number of two digits.
            presenter.SetCountdown(12.0f);
            std::vector<const UiDrawList*> lists;
            presenter.CollectUi(lists);
            ASSERT_EQ(lists.size(), 1u);
            ASSERT_NE(presenter.font(), nullptr);
            EXPECT_FALSE(presenter.labels().empty());
            for (const std::string& label : presenter.labels()) {
                // The check goes byte by byte, and the cast to an unsigned type keeps a byte above
                // 127 from turning into a negative code.
                for (char c : label)
                    EXPECT_TRUE(presenter.font()->HasGlyph(static_cast<uint8_t>(c))) << label;
            }
            Glyphs g = GlyphQuads(*lists[0]);
            // Fewer quads than inked characters would mean that text was dropped or cut off to
            // make it fit.
            EXPECT_EQ(g.quads.size(), InkedCharacters(presenter.labels()));
            ScreenAdPresenter::Box box = presenter.PanelBox(panel, fw, fh);
            ScreenAdPresenter::Box close = presenter.CloseBox(panel, fw, fh);
            for (const ScreenAdPresenter::Box& q : g.quads) {
                EXPECT_TRUE(box.Contains(q.min) && box.Contains(q.max));
                EXPECT_FALSE(Overlaps(q, close));
                // A corner equal to its own rounding lies on a whole pixel.
                EXPECT_EQ(q.min, glm::round(q.min));
            }
        }
    }
    Screen::Reset();
}

// Upright, square-ish or turned sideways, the consent banner stays a strip along the bottom,
// and its title and text keep clear of the two answers, which keep clear of each other.
TEST_F(PanelsTest, TheConsentBannerStaysAStripWithItsTextClearOfTheAnswers) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{540, 960}, Size{768, 1024}, Size{1170, 540}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Screen::SetSize(size.w, size.h);
        auto fw = static_cast<float>(size.w), fh = static_cast<float>(size.h);
        ScreenAdPresenter presenter(90.0f);
        presenter.Open(AdPanel::ConsentBanner);
        std::vector<const UiDrawList*> lists;
        presenter.CollectUi(lists);
        ASSERT_EQ(lists.size(), 1u);
        ScreenAdPresenter::Box box = presenter.PanelBox(AdPanel::ConsentBanner, fw, fh);
        // The strip is measured by its top edge, which must stay under two fifths of the height:
        // 384 px on the 540x960 screen, but only 216 px on the 1170x540 one.
        EXPECT_LT(box.max.y, 0.4f * fh);
        ScreenAdPresenter::Box accept = presenter.ConsentButtonBox(true, fw, fh);
        ScreenAdPresenter::Box decline = presenter.ConsentButtonBox(false, fw, fh);
        EXPECT_FALSE(Overlaps(accept, decline));
        for (const ScreenAdPresenter::Box& b : {accept, decline})
            EXPECT_TRUE(box.Contains(b.min) && box.Contains(b.max));
        // The glyphs above the buttons' top are the title and text: every one of them inside.
        size_t above = 0;
        for (const ScreenAdPresenter::Box& q : GlyphQuads(*lists[0]).quads) {
            EXPECT_TRUE(box.Contains(q.min) && box.Contains(q.max));
            // Quads that touch a button are that button's own label and are left out; the rest
            // must start at or above the buttons' top edge.
            if (Overlaps(q, accept) || Overlaps(q, decline)) continue;
            EXPECT_GE(q.min.y, accept.max.y);
            ++above;
        }
        // Guards against an empty success: without it the loop would also pass if the title and
        // text had not been drawn.
        EXPECT_GT(above, 40u);
    }
    Screen::Reset();
}

}  // namespace
}  // namespace pg::test
