/*
 * Plays levels as a finger would and checks which mechanic hint is on screen, that a used or
 * expired hint goes, and that a released foot settles or stays lifted. A test boots the game,
 * starts a level, drags handles through their on-screen buttons and then reads the hint or the
 * handle's target. What a player has already been taught lives in the data directory given to the
 * boot, so booting twice on one directory stands for a later run. Screen size and pointer area are
 * global and must agree with each other.
 */
#include <string>

#include "flow/LevelInfo.h"
#include "flow/MechanicHint.h"
#include "integration/FlowFixture.h"
#include "platform/publisher/PublisherFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "player/DragMapping.h"
#include "player/PlayerController.h"

namespace pg::test {
namespace {

using Mechanic = MechanicHint::Mechanic;

class TeachingTest : public FlowTest {
protected:
    // A short drag of a handle's button, as a finger does it.
    void Nudge(const PlayerController::Handle& h) {
        // The button's place is read before the press, because the drag moves the handle and its
        // button with it.
        const Vec2 at = PlayerController::ButtonScreenPoint(h);
        Press(at);
        MoveTo(at + Vec2(12.0f, 8.0f));
        Release();
    }
    void Play(int level) {
        StartPlaying(level);
        RunFrames(10);
    }
    // Looked up afresh on each call, so a test never holds a hint from an earlier level or boot.
    MechanicHint* hint() { return engine->FindObjectOfType<MechanicHint>(); }
    bool Shown() {
        MechanicHint* h = hint();
        // False covers three states: no hint object, no visuals, and visuals switched off. The
        // tests therefore also read showing() where they need to know which mechanic is due.
        return h && h->visuals && h->visuals->activeInHierarchy();
    }
    PlayerController* pc(int i) { return PlayManager::instance->playerControllers.at(i).get(); }
    static const PlayerController::Handle& HandleOf(PlayerController* p, const Transform* part) {
        for (const PlayerController::Handle& h : p->handles)
            if (h.bodyPart.get() == part) return h;
        // A part without an entry in handles falls back to the last of allHandles, the same handle
        // whose drag completes the hips hint in the first test.
        return p->allHandles.back();
    }
};

TEST_F(TeachingTest, EachMechanicIsTaughtOnceWhenFirstNeededAndGoesWhenDone) {
    TempDir dir;
    Boot(dir.path);
    // Levels 1-4 need none of them.
    Play(4);
    RunSeconds(1);
    EXPECT_FALSE(Shown());

    // The first pair: the hips first, its hands meeting once the hips are moved.
    Play(5);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(hint()->showing(), Mechanic::Hips);
    EXPECT_EQ(hint()->label->text, MechanicHint::Line(Mechanic::Hips));
    Nudge(pc(0)->handles.at(1));  // a hand is not the hips
    EXPECT_EQ(hint()->showing(), Mechanic::Hips);
    Nudge(pc(0)->allHandles.back());
    // Completing one hint brings up the next within the same drag, with no frames run in between.
    EXPECT_EQ(hint()->showing(), Mechanic::MeetingHands);
    // One hand of the second character is enough to complete the meeting-hands hint.
    Nudge(HandleOf(pc(1), pc(1)->handL.get()));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(hint()->showing(), Mechanic::None);

    // A replay of the level shows neither again.
    Play(5);
    RunSeconds(2);
    EXPECT_FALSE(Shown());

    // The first one-leg level: done by the lifted foot, not the standing one.
    Play(7);
    ASSERT_EQ(hint()->showing(), Mechanic::OneLeg);
    EXPECT_TRUE(Shown());
    Nudge(HandleOf(pc(0), pc(0)->footR.get()));
    EXPECT_EQ(hint()->showing(), Mechanic::OneLeg);
    Nudge(HandleOf(pc(0), pc(0)->footL.get()));
    EXPECT_FALSE(Shown());

    // A later run on the same data: every hint was seen on this install.
    Boot(dir.path);
    // Levels 5 and 7 together called for all three mechanics above, so silence on both shows that
    // each one was remembered.
    for (int level : {5, 7}) {
        Play(level);
        RunSeconds(1);
        EXPECT_FALSE(Shown()) << "level " << level;
    }
}

TEST_F(TeachingTest, AHintLeftAloneGoesAfterAFewSeconds) {
    Play(7);
    ASSERT_TRUE(Shown());
    // The two waits bracket the limit: half a second before showSeconds the hint is still up, half
    // a second after it is gone.
    RunSeconds(hint()->showSeconds - 0.5);
    EXPECT_TRUE(Shown());
    RunSeconds(1.0);
    EXPECT_FALSE(Shown());
}

TEST_F(TeachingTest, TheLevelsGoalsNameWhatTheyTeach) {
    struct Case {
        int level;
        bool hips, hands, oneLeg;
    };
    // Need follows the characters' goals and not the level's number: level 9 needs nothing
    // although 5 and 7 came before it, and level 12 needs all three.
    const Case cases[] = {{1, false, false, false}, {4, false, false, false},
                          {5, true, true, false},   {7, false, false, true},
                          {9, false, false, false}, {12, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Boot("");
        StartSecondRun(c.level);
        // The controllers appear some frames after the start, and the Needs queries below read
        // that list. RunUntil gives -1 when the condition is not met within 120 frames.
        ASSERT_NE(RunUntil([] { return !PlayManager::instance->playerControllers.empty(); }, 120),
                  -1);
        RunFrames(10);
        const auto& pcs = PlayManager::instance->playerControllers;
        EXPECT_EQ(MechanicHint::NeedsHips(pcs), c.hips);
        EXPECT_EQ(MechanicHint::NeedsMeetingHands(pcs), c.hands);
        EXPECT_EQ(MechanicHint::NeedsOneLeg(pcs), c.oneLeg);
    }
}

TEST_F(TeachingTest, HintLinesAndTheLevelsNameFitTheirPlaceAtEverySize) {
    const Vec2 sizes[] = {{360, 780}, {540, 1170}, {768, 1024}, {1170, 540}};
    for (const Vec2& s : sizes) {
        SCOPED_TRACE(std::to_string(s.x) + "x" + std::to_string(s.y));
        // Both sizes are set before the boot, so the screens are built at the size under test.
        Screen::SetSize(static_cast<int>(s.x), static_cast<int>(s.y));
        Input::SetPointerArea(static_cast<int>(s.x), static_cast<int>(s.y));
        Boot("");
        StartSecondRun(7);
        RunFrames(20);
        auto* info = engine->FindObjectOfType<LevelInfoText>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->text->text, "Flamingo: stand on one leg");
        EXPECT_EQ(info->text->GetLayout().lineCount, 1);
        GameController::instance->Play();
        RunFrames(12);
        ASSERT_TRUE(Shown());
        Text* label = hint()->label.get();
        for (Mechanic m : {Mechanic::Hips, Mechanic::MeetingHands, Mechanic::OneLeg}) {
            // Level 7 itself brings up only the one-leg line, so each text is put into the same
            // label to measure it without playing other levels.
            label->text = MechanicHint::Line(m);
            EXPECT_EQ(label->GetLayout().lineCount, 1) << label->text;
        }
    }
    // The size outlives the test, so it is put back for whichever runs next.
    Screen::SetSize(540, 1170);
    Input::SetPointerArea(540, 1170);
}

TEST_F(TeachingTest, AFootLetGoNearTheGroundStandsOnItAndOneLiftedStays) {
    struct Case {
        // Both values are heights above the ground: lift is where the foot is dragged to, ends is
        // where it rests after release.
        float lift;
        float ends;
    };
    const float ground = PlayerController::groundHeight;
    for (const Case c : {Case{0.03f, 0.0f}, Case{0.10f, 0.10f}}) {
        SCOPED_TRACE("lift " + std::to_string(c.lift));
        Boot("");
        Play(1);
        PlayerController* p = pc(0);
        const PlayerController::Handle& foot = HandleOf(p, p->footL.get());
        Press(PlayerController::ButtonScreenPoint(foot));
        ASSERT_TRUE(p->selected());
        ASSERT_EQ(p->selected()->bodyPart, p->footL);
        const Vec3 at = foot.target->position();
        MoveTo(DragMapping::WorldToPointer(*p->mainCamera, Vec3(at.x + 0.05f, ground + c.lift, 0)));
        RunFrames(2);
        // While held, the foot follows the pointer even at 0.03. Only the release puts it on the
        // ground, and at 0.10 the release leaves it alone.
        EXPECT_NEAR(foot.target->position().y, ground + c.lift, 0.005f);
        Release();
        EXPECT_NEAR(foot.target->position().y, ground + c.ends, 0.005f);
    }
}

}  // namespace
}  // namespace pg::test
