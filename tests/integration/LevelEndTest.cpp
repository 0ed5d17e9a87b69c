/*
 * Plays levels through the flow fixture and checks what the player meets around an attempt: the
 * start screen, the handles and the first drag's hint, then the win or fail card and the reload
 * after it. Most tests start a stored level, press Play in code, put the score or the player
 * controller into a chosen state and call PlayManager directly, so the outcome does not hang on a
 * real pose. Frames are then run by hand, and the checks read widgets, stored settings, counted
 * sounds and publisher calls. A reload replaces the scene's objects, so singletons are looked up
 * again after one. The plain TEST cases cover static functions and need no running level.
 */
#include <algorithm>

#include "flow/FirstDragHint.h"
#include "flow/LevelEndPanel.h"
#include "integration/FlowFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"
#include "progress/UpgradeManager.h"

namespace pg::test {
namespace {

class LevelEndTest : public FlowTest {
protected:
    // Looks the panel up through the current PlayManager each time. A pointer kept from before a
    // reload belongs to the old scene, so call this again afterwards.
    LevelEndPanel* Panel() { return PlayManager::instance->endPanel.get(); }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }
    // The six seconds pass on the start screen before Play, well beyond the first 60 frames in
    // which the pose capture test below sees the picture taken.
    void PlayLevel(int level) {
        StartSecondRun(level);
        RunSeconds(6);
        GameController::instance->Play();
    }
    // Press and release get a frame each, so the UI handles them as two separate steps of one
    // click.
    void Tap(Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        RunFrames(1);
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(1);
    }
    // The layout is rebuilt from the root canvas first, since the corners are only as fresh as the
    // last layout. Corners 0 and 2 are diagonal, so their mean is the middle: (10, 20) and (110,
    // 60) give (60, 40).
    static Vec2 Centre(GameObject* go) {
        go->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
        Vec2 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
};

// The reward is one coin plus one per star, with the stars held to 0..3: -1 still pays 1 and 7
// pays no more than 4.
TEST(WinRewardTest, CoinsGrowWithStarsAndTwoStarWinsReachTheFirstUpgradeInThreeLevels) {
    struct Case {
        int stars, coins;
    };
    for (Case c : {Case{-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {7, 4}})
        EXPECT_EQ(ScoreManager::WinReward(c.stars), c.coins) << c.stars << " stars";
    const int firstPrice = UpgradeManager::Price(0, 10);
    int wins = 0;
    // Two-star wins pay 3 coins, so the purse goes 0, 3, 6, 9. Exactly three wins means the first
    // price lies from 7 to 9; a change to either the reward or the price can break this.
    for (int coins = 0; coins < firstPrice; coins += ScoreManager::WinReward(2))
        ++wins;
    EXPECT_EQ(wins, 3);
}

TEST_F(LevelEndTest, TheStartScreenNamesTheStoredLevel) {
    StartSecondRun(5);
    EXPECT_EQ(TextOf(GameController::instance->levelText), "Level 5");
}

TEST_F(LevelEndTest, AWinShowsItsLevelStarsOneByOneCoinsAndPraiseAndStoresTheCoins) {
    // Stored before the level starts, so the win has to add to an existing purse: 10 + 3 = 13.
    settings().SetInt("Coins", 10);
    PlayLevel(3);
    ScoreManager* score = ScoreManager::instance;
    ASSERT_GE(score->stars.size(), 3u);
    // Two stars earned while posing, each with its chime.
    score->UpdateStars(score->stars[1].percentage);
    // Reaching a star's percentage exactly is enough to earn it; the count of two drives the
    // coins, the praise and the stars checked below.
    ASSERT_EQ(score->starsEarned, 2);
    score->accuracy = 0.95f;
    LevelEndPanel* panel = Panel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "hidden while posing";

    PlayManager::instance->LevelComplete();
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(panel->winGroup->activeSelf());
    EXPECT_FALSE(panel->failGroup->activeSelf());
    EXPECT_EQ(TextOf(panel->titleText), "Level 3 complete!");
    EXPECT_EQ(TextOf(panel->coinsText), "+3");
    EXPECT_EQ(settings().GetInt("Coins"), 13);
    EXPECT_EQ(ScoreManager::Coins(), 13);
    // Two stars: a word of the middle tier, whatever the accuracy, and never "perfect!".
    const auto medium = panel->praise->TierWords(RewardingTextManager::RewardLevel::medium);
    // The two checks work together: the tier does not contain "perfect!", and the word on the card
    // comes from the tier.
    EXPECT_EQ(std::find(medium.begin(), medium.end(), "perfect!"), medium.end());
    EXPECT_NE(std::find(medium.begin(), medium.end(), TextOf(panel->praise->text)), medium.end());

    // The stars pop in one at a time, each with its chime again; the third is not earned.
    EXPECT_EQ(panel->starsShown, 0);
    // The waits add up to 0.35, 0.65 and 1.25 seconds after the win. Star one's chime is then at 2
    // (posing and card) while star two's is still at 1, from posing alone. The last, longer wait
    // gives a third star ample time to appear by mistake.
    RunSeconds(0.35);
    EXPECT_EQ(panel->starsShown, 1);
    EXPECT_EQ(audio()->CountPlays("star1"), 2);
    EXPECT_EQ(audio()->CountPlays("star2"), 1);
    RunSeconds(0.3);
    EXPECT_EQ(panel->starsShown, 2);
    EXPECT_EQ(audio()->CountPlays("star2"), 2);
    RunSeconds(0.6);
    EXPECT_EQ(panel->starsShown, 2);
    EXPECT_EQ(audio()->CountPlays("star3"), 0);
}

TEST_F(LevelEndTest, AFailureSaysWhyAndRetryByTapReloadsAtOnceAndOnlyOnce) {
    PlayLevel(4);
    LevelEndPanel* panel = Panel();
    ASSERT_TRUE(panel);
    // The hit comes before GameOver and no death precedes it, so the block becomes the reason on
    // the card.
    PlayManager::instance->ObstacleHit();
    PlayManager::instance->GameOver();
    EXPECT_TRUE(panel->failGroup->activeInHierarchy());
    EXPECT_FALSE(panel->winGroup->activeSelf());
    EXPECT_EQ(TextOf(panel->failText), "Hit a block!");
    EXPECT_EQ(TextOf(panel->failHint), "Steer round the blocks");

    GameObject* retry = nullptr;
    for (Transform* t : panel->failGroup->transform()->children())
        if (t->gameObject()->name() == "Retry Button") retry = t->gameObject();
    ASSERT_TRUE(retry);
    Tap(Centre(retry));
    // The Ref empties when the old controller is destroyed, which a raw pointer could not tell.
    // Waiting for that and for a new instance makes sure the reload has finished rather than just
    // begun.
    Ref<GameController> old = GameController::instance;
    int frames = RunUntil([old] { return !old.get() && GameController::instance; }, 600);
    EXPECT_GT(frames, 0);
    // At 60 frames a second this is half a second, far below the automatic reload's two, so only
    // the tap can have caused it.
    EXPECT_LT(frames, 30) << "sooner than the failure's own two seconds";
    EXPECT_EQ(ScoreManager::level, 4);
    // Counting restarts after the tapped reload. Three seconds outlast the failure's own two, so
    // an automatic reload still pending would show itself here by its interstitial.
    publisher->ClearCalls();
    RunSeconds(3);
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 0) << "one reload only";
    EXPECT_FALSE(Panel()->gameObject()->activeSelf()) << "the fresh attempt starts without it";
}

// No cause is given with the death, so the card falls back to the fall's title and hint, and a
// block touched later must not replace them.
TEST_F(LevelEndTest, AFallIsTheDefaultReason) {
    PlayLevel(2);
    PlayManager::instance->PlayerDied();
    PlayManager::instance->ObstacleHit();  // after the death: the fall stands
    PlayManager::instance->GameOver();
    EXPECT_EQ(TextOf(Panel()->failText), "It fell!");
    EXPECT_EQ(TextOf(Panel()->failHint), "Hold the pose steady");
}

// The tumble is the moment worth watching: it plays out slowed, the card only after it. A fall
// during the judging's own slow motion takes it over, and the physics step comes back whole.
TEST_F(LevelEndTest, AFallPlaysOutSlowedForASecondBeforeItsCard) {
    PlayLevel(2);
    PlayManager* pm = PlayManager::instance;
    LevelEndPanel* panel = Panel();
    ASSERT_TRUE(panel);
    // Read before any slow motion, as the reference for both the scaled step and its return.
    const float step = Time::fixedDeltaTime();
    ScoreManager::instance->finishButton = true;
    pm->FinishPose();
    RunFrames(2);
    // The judging's slow motion must already be running here, or the death below would have
    // nothing to take over.
    ASSERT_FLOAT_EQ(Time::timeScale(), pm->judgeSlowMotionScale);

    pm->PlayerDied();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f);
    // The physics step shrinks with the time scale, which keeps the number of steps per real
    // second the same: a step of 0.02 would become 0.007.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step * 0.35f);
    // The two waits end at 0.9 and 1.1 seconds, on either side of the one-second tumble, so the
    // card may come neither early nor late.
    RunSeconds(0.9);
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the card waits for the tumble";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.35f) << "the judging's end does not cut the fall short";
    EXPECT_EQ(audio()->CountPlays("gameOver"), 0);
    RunSeconds(0.2);
    EXPECT_TRUE(panel->failGroup->activeInHierarchy());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step);
    EXPECT_GT(FramesUntilReload(), 0);
    // Checked again after the reload, because a step left scaled would carry into the next
    // attempt.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step);
}

// What a lost balance is put down to: the weight off the standing foot (or outside both feet),
// else a lean.
TEST(SupportOffsetTest, MeasuresTheWeightFromTheFootThatStandsOrTheSpanOfBoth) {
    struct Case {
        Vec3 weight, footL, footR;
        float offset;
    };
    const Vec3 up(0.0f, 0.6f, 0.0f);
    // With one foot raised by 0.6 only the other counts: 0.04 - 0 = 0.04, then 0.3 - 0.04 = 0.26.
    // With both down, a weight between them gives 0 and its z of 0.5 is ignored. Outside the span
    // the nearer foot counts: 0.3 - 0.12 = 0.18, and -0.2 against -0.12 gives 0.08.
    for (Case c : {Case{{0.04f, 1, 0}, Vec3(0.2f, 0.2f, 0) + up, {0.0f, 0.2f, 0}, 0.04f},
                   {{0.04f, 1, 0}, {0.3f, 0.2f, 0}, Vec3(-0.1f, 0.2f, 0) + up, 0.26f},
                   {{0.0f, 1, 0.5f}, {0.12f, 0.2f, 0}, {-0.12f, 0.2f, 0}, 0.0f},
                   {{0.3f, 1, 0}, {0.12f, 0.2f, 0}, {-0.12f, 0.25f, 0}, 0.18f},
                   {{-0.2f, 1, 0}, {0.12f, 0.2f, 0}, {-0.12f, 0.2f, 0}, 0.08f}}) {
        EXPECT_NEAR(PlayerController::SupportOffset(c.weight, c.footL, c.footR), c.offset, 1e-5f)
            << c.weight.x << " over " << c.footL.x << "/" << c.footR.x;
    }
}

// The card scales with the screen, but glyphs are rasterised at their size on it: each reason's
// title and hint must stay one line inside their box from the smallest phone to a tablet,
// upright or turned.
TEST_F(LevelEndTest, EveryFailReasonFitsOnOneLineAtEverySupportedSize) {
    PlayLevel(13);
    LevelEndPanel* panel = Panel();
    ASSERT_TRUE(panel && panel->failHint);
    struct Size {
        int w, h;
    };
    for (Size size : {Size{360, 780},
                      {540, 1170},
                      {720, 1280},
                      {1170, 2532},
                      {768, 1024},
                      {1170, 540},
                      {1024, 768}}) {
        Screen::SetSize(size.w, size.h);
        for (FailReason reason : {FailReason::Fell, FailReason::HitBlock, FailReason::Water,
                                  FailReason::FootOffHips, FailReason::Leaned}) {
            panel->ShowFail(reason);
            // The order matters: screen size, then text, then layout, since the box width and the
            // glyph layout measured below depend on all three.
            panel->GetComponent<Canvas>()->RebuildLayout();
            for (Text* t : {panel->failText.get(), panel->failHint.get()}) {
                SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " " + t->text);
                const Text::Layout& layout = t->GetLayout();
                EXPECT_EQ(layout.lineCount, 1);
                EXPECT_LE(layout.size.x, t->GetComponent<RectTransform>()->rect().width + 0.5f);
                // One glyph per decoded character shows that none was dropped to make the line
                // fit. Bytes would not do, as a character outside ASCII takes several in UTF-8.
                EXPECT_EQ(layout.glyphs.size(), DecodeUtf8(t->text).size());
            }
        }
    }
    // The screen size is static and would leak into later tests. The loop uses only EXPECT, so a
    // failed check still reaches this line.
    Screen::Reset();
}

TEST(FirstDragHintStrokeTest, RestsOnTheHandleGlidesAndRestsOnTheGoal) {
    const Vec2 from(100.0f, 200.0f), to(300.0f, 600.0f);
    struct Case {
        float t;
        Vec2 at;
    };
    // The stroke rests on the handle up to 0.2 and on the goal from 0.8; halfway in time is
    // halfway in space, here (200, 400).
    for (Case c :
         {Case{0.0f, from}, {0.2f, from}, {0.5f, (from + to) * 0.5f}, {0.8f, to}, {1.0f, to}}) {
        Vec2 p = FirstDragHint::StrokePoint(from, to, c.t);
        EXPECT_NEAR(p.x, c.at.x, 1e-3f) << c.t;
        EXPECT_NEAR(p.y, c.at.y, 1e-3f) << c.t;
    }
}

class FirstDragHintTest : public LevelEndTest {
protected:
    FirstDragHint* Hint() {
        auto all = FindObjectsOfType<FirstDragHint>();
        return all.empty() ? nullptr : all[0];
    }
    // Dereferences the hint without a check, so each test asserts Hint() first.
    bool Shown() { return Hint()->visuals->activeInHierarchy(); }
};

TEST_F(FirstDragHintTest, TheFirstLevelShowsTheStrokeAfterPlayUntilTheFirstDrag) {
    StartSecondRun(1);
    RunSeconds(1);
    ASSERT_TRUE(Hint());
    EXPECT_FALSE(Shown()) << "not over the start screen";
    GameController::instance->Play();
    RunFrames(2);
    ASSERT_TRUE(Shown());
    // The hand moves from the handle toward the goal over the stroke.
    Vec2 first = Hint()->hand->screenPosition();
    RunSeconds(0.8);
    EXPECT_GT(glm::length(Hint()->hand->screenPosition() - first), 20.0f);

    PlayerController* pc = PlayManager::instance->playerControllers[0].get();
    // Setting the index stands in for a real drag; -1 means that no handle is held.
    pc->selectedHandle = 0;
    RunFrames(1);
    EXPECT_FALSE(Shown());
    pc->selectedHandle = -1;
    RunFrames(5);
    EXPECT_FALSE(Shown()) << "gone for good once the player has dragged";
}

TEST_F(LevelEndTest, HandlesStayHiddenThroughTheCaptureAndTheStartScreenUntilPlay) {
    StartSecondRun(2);
    auto anyShown = [] {
        for (PlayerController* pc : FindObjectsOfType<PlayerController>(true))
            if (pc->canvas && pc->canvas->gameObject()->activeInHierarchy()) return true;
        return false;
    };
    // Guards against an empty pass: the flag proves that the 60 frames really span the capture,
    // and the check for controllers after the loop proves that there were handles to hide.
    bool captured = false;
    PlayManager::instance->OnPoseImageTaken.AddCallback([&] { captured = true; });
    for (int i = 0; i < 60; ++i) {
        RunFrames(1);
        EXPECT_FALSE(anyShown()) << "frame " << i;
    }
    EXPECT_TRUE(captured);
    ASSERT_FALSE(FindObjectsOfType<PlayerController>().empty());
    GameController::instance->Play();
    EXPECT_TRUE(anyShown());
}

TEST_F(LevelEndTest, LimbsWithinToleranceAreMarkedAndTheOthersNot) {
    PlayLevel(1);
    RunFrames(10);
    PlayerController* pc = PlayManager::instance->playerControllers[0].get();
    // Finds the ring by body part rather than by index, so the test does not depend on the order
    // of the handles.
    auto ring = [pc](const Ref<Transform>& part) -> Image* {
        for (const PlayerController::Handle& h : pc->handles)
            if (h.bodyPart == part && h.button) return h.button->GetComponent<Image>();
        return nullptr;
    };
    ASSERT_TRUE(ring(pc->handL) && ring(pc->handR));
    // Half the tolerance counts as matched and twice the tolerance does not. No frame runs between
    // these writes and MarkLimbs, so the game cannot recompute the values.
    pc->handLInaccuracy = pc->limbTolerance * 0.5f;
    pc->handRInaccuracy = pc->limbTolerance * 2.0f;
    pc->MarkLimbs();
    EXPECT_EQ(ring(pc->handL)->color, pc->matchedHandleColor);
    EXPECT_EQ(ring(pc->handR)->color, pc->normalHandleColor);
    // The handle being dragged keeps its drag colour.
    pc->SelectHandle(ring(pc->handR)->GetComponent<Button>());
    // Zero inaccuracy would earn the matched colour, so keeping the drag colour shows that the
    // selection takes precedence.
    pc->handRInaccuracy = 0.0f;
    pc->MarkLimbs();
    EXPECT_EQ(ring(pc->handR)->color, pc->selectedHandleColor);
}

TEST_F(LevelEndTest, BoughtStrengthWidensTheBalanceAndSpeedShortensTheWait) {
    settings().SetInt("Strength", 3);
    settings().SetInt("Speed", 2);
    // Read before any level is loaded, so the margin follows from the stored upgrade alone.
    EXPECT_FLOAT_EQ(PlayerController::BalanceMargin(), 23.0f);
    PlayLevel(1);
    RunFrames(10);
    // A finished pose that holds is won after the shortened wait and the settling.
    PlayManager::balancing = true;
    ScoreManager::instance->finishButton = true;
    PlayManager::instance->FinishPose();
    const int frames = RunUntil([] { return PlayManager::instance->levelComplete; }, 600);
    EXPECT_GT(frames, 0);
    // 1.3 seconds at 60 frames are 78 frames; one is allowed for rounding, so a win before frame
    // 77 fails.
    EXPECT_GE(frames, static_cast<int>(1.3f * 60.0f) - 1);
}

TEST_F(LevelEndTest, APairsHandleDotsTellTheCharactersApart) {
    PlayLevel(12);
    RunFrames(10);
    auto& pcs = PlayManager::instance->playerControllers;
    ASSERT_EQ(pcs.size(), 2u);
    auto dot = [](PlayerController* pc) {
        Button* b = pc->handles.at(0).button.get();
        // The search also returns the button's own image, the ring, so that one is skipped and the
        // first child image is the dot. White is returned if there is none.
        for (Image* i : b->GetComponentsInChildren<Image>())
            if (i->gameObject() != b->gameObject()) return i->color;
        return Color::White();
    };
    EXPECT_NE(dot(pcs[0].get()), dot(pcs[1].get()));
    EXPECT_EQ(dot(pcs[1].get()), PlayManager::instance->pairHandleColor);
}

TEST_F(FirstDragHintTest, LaterLevelsShowNoHint) {
    PlayLevel(2);
    RunFrames(10);
    // The hint object exists on later levels too; it is its visuals that stay off.
    ASSERT_TRUE(Hint());
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace pg::test
