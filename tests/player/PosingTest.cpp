/*
 * Tests posing a character by dragging its handles: setup, goal capture, target clamping, handle
 * selection, scoring and the link between two characters. A typical test loads a level, lets it
 * settle, captures the goal pose and lets the character return to its start pose before dragging.
 * Input events take effect when frames run, so the frame counts between steps are part of what is
 * tested.
 */
#include "PlayerFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"

namespace pg {
namespace {

class Posing : public test::PlayerTest {
protected:
    // Brings the one-character level to the point where play begins: six frames to settle, then
    // the goal capture, whose two frames put back the start pose and solve it. Returns null if the
    // level or the player can't be found.
    PlayerController* Ready() {
        if (!LoadLevel("one_character.json")) return nullptr;
        RunFrames(6);
        PlayerController* pc = Controller("Player");
        if (pc) CaptureGoal({pc});
        return pc;
    }
};

TEST_F(Posing, SetUpFilesSolversAndSavesJoints) {
    ASSERT_TRUE(LoadLevel("one_character.json"));
    RunFrames(2);
    PlayerController* pc = Controller("Player");
    ASSERT_NE(pc, nullptr);
    // The order is relied on throughout these tests: index 1 is the left hand and index 5, the
    // last, is the root.
    ASSERT_EQ(pc->allHandles.size(), 6u);
    EXPECT_EQ(pc->allHandles.back().button, pc->rootHandle.button) << "root handle last";
    for (const auto& h : pc->allHandles)
        EXPECT_TRUE(h.image) << "image found on each button";
    EXPECT_EQ(pc->handLLimbSolver->goal, AvatarIKGoal::LeftHand);
    EXPECT_EQ(pc->footRLimbSolver->goal, AvatarIKGoal::RightFoot);
    EXPECT_FLOAT_EQ(pc->footLRotationWeight, 1.0f);
    EXPECT_FLOAT_EQ(pc->handRRotationWeight, 0.6f);
    // The joint data is kept in 16 records while the joint components themselves are gone from the
    // body.
    EXPECT_EQ(pc->jointInfos.size(), 16u);
    EXPECT_TRUE(pc->GetComponentsInChildren<CharacterJoint>().empty())
        << "posing body has no joints";
    ASSERT_TRUE(pc->headIK);
    EXPECT_EQ(pc->headIK->maxIterations, 2);
    EXPECT_FALSE(pc->headIK->fixTransforms);
    EXPECT_EQ(pc->gameObject()->GetComponents<CCDIK>().size(), 1u) << "the old solver is gone";
    EXPECT_TRUE(pc->hipRB);
    EXPECT_TRUE(pc->hipRB->isKinematic());
}

TEST_F(Posing, GoalCaptureThenStartPose) {
    ASSERT_TRUE(LoadLevel("one_character.json"));
    RunFrames(6);
    PlayerController* pc = Controller("Player");
    // Read before the capture, because the reset moves the hand away from its goal pose.
    Vec3 goalHand = pc->handL->position();
    // Called directly rather than through CaptureGoal, which would run both frames and hide the
    // state between them.
    pc->OnPoseImageTaken();
    EXPECT_NEAR(glm::distance(pc->handLGoalPosition, goalHand), 0.0f, 1e-5f);
    // The buttons sit over the goal pose until the frame after the reset.
    Vec3 overGoal = Camera::main()->WorldToScreenPoint(goalHand);
    EXPECT_NEAR(pc->allHandles[1].button->transform()->position().x, overGoal.x, 0.5f);
    RunFrames(1);
    // The first frame puts the targets back and switches the solvers' rotation off; the buttons
    // catch up in the second.
    for (const auto& h : pc->handles)
        EXPECT_EQ(h.target->localPosition(), h.defaultLocalPosition);
    for (const auto& ik : pc->limbIKs)
        EXPECT_EQ(ik->rotationWeight, 0.0f);
    RunFrames(1);
    Vec3 overStart = Camera::main()->WorldToScreenPoint(pc->handL->position());
    EXPECT_NEAR(pc->allHandles[1].button->transform()->position().x, overStart.x, 0.5f);
    EXPECT_GT(glm::distance(pc->handL->position(), goalHand), 0.3f) << "the hand went back down";
}

// Compares the target's position with a mapping worked out separately here: 100 pixels are added
// to the finger's height and the result is projected into the world. The cases cover a free point,
// the lower limit of 0.2 and the upper limit of 10.
TEST_F(Posing, DragMapsAHundredPixelsAboveTheFingerOntoTheHandlePlane) {
    PlayerController* pc = Ready();
    ASSERT_NE(pc, nullptr);
    Camera* cam = Camera::main();
    struct Case {
        Vec2 finger;
        float expectY;  // < 0: the mapped point itself
    };
    Vec3 mid = cam->WorldToScreenPoint({0.6f, 1.4f, 0.0f});
    Vec3 low = cam->WorldToScreenPoint({0.6f, -2.0f, 0.0f});
    const Case cases[] = {{Vec2(mid), -1}, {Vec2(low), 0.2f}, {Vec2(mid.x, 5000), 10.0f}};
    // The pointer never leaves the screen; a tall pointer area lets the far clamp show.
    Input::SetPointerArea(Screen::width(), 100000);
    for (const Case& c : cases) {
        Pointer(PointerEvent::Kind::Down, c.finger);
        RunFrames(1);
        pc->SelectHandle(pc->allHandles[1].button.get());
        RunFrames(1);
        Vec3 t = pc->handLTarget->position();
        // The depth is the camera's distance from the plane z = 0, so the projected point lies on
        // that plane; the target's own z must stay at the handle's Zpos.
        Vec3 w =
            cam->ScreenToWorldPoint(Vec3(c.finger + Vec2(0, 100), -cam->transform()->position().z));
        EXPECT_NEAR(t.x, w.x, 1e-4f);
        EXPECT_NEAR(t.y, c.expectY < 0 ? w.y : c.expectY, 1e-4f);
        EXPECT_EQ(t.z, pc->allHandles[1].Zpos);
        Pointer(PointerEvent::Kind::Up, c.finger);
        RunFrames(1);
    }
    // The pointer area is set through a static call, so it is put back to the screen's size to
    // keep it from affecting later tests.
    Input::SetPointerArea(Screen::width(), Screen::height());
}

TEST_F(Posing, RootDragCarriesTheBodyAndClampsTheOtherTargets) {
    PlayerController* pc = Ready();
    // The hips are pulled down to 0.6, which would push the feet's targets below the 0.2 limit if
    // they simply moved along.
    Vec3 hipsGoal(0.5f, 0.6f, 0.0f);
    Drag(pc, 5, hipsGoal, 10);
    EXPECT_NEAR(glm::distance(pc->hipBone->position(), hipsGoal), 0.0f, 2e-3f);
    EXPECT_NEAR(pc->transform()->position().x, 0.5f, 2e-3f);
    for (const auto& h : pc->handles)
        EXPECT_GE(h.target->position().y, 0.2f - 1e-5f) << h.target->gameObject()->name();
    EXPECT_NEAR(pc->footLTarget->position().y, 0.2f, 1e-5f) << "feet pushed down were clamped";
}

TEST_F(Posing, SelectTintsReleaseTintsBackAndUnknownButtonsKeepTheSelection) {
    PlayerController* pc = Ready();
    const auto& hand = pc->allHandles[1];
    Pointer(PointerEvent::Kind::Down, ButtonPoint(hand));
    RunFrames(1);
    pc->SelectHandle(hand.button.get());
    EXPECT_EQ(hand.image->color, pc->selectedHandleColor);
    EXPECT_EQ(pc->selected()->button, hand.button);
    // A button of another character: tinted, selection unchanged.
    GameObject* stray = GameObject::Create("Stray");
    auto* img = stray->AddComponent<Image>();
    auto* b = stray->AddComponent<Button>();
    // The call must leave the held hand selected, since this button belongs to none of the
    // character's handles.
    pc->SelectHandle(b);
    EXPECT_EQ(img->color, pc->selectedHandleColor);
    EXPECT_EQ(pc->selected()->button, hand.button);
    // Releasing the pointer ends the selection and restores the colour, without a call to the
    // controller.
    Pointer(PointerEvent::Kind::Up, ButtonPoint(hand));
    RunFrames(1);
    EXPECT_EQ(hand.image->color, pc->normalHandleColor);
    EXPECT_EQ(pc->selected(), nullptr);
}

TEST_F(Posing, AccuracyIsJudgedAgainstTheStartPoseWhereverTheHandsWent) {
    PlayerController* pc = Ready();
    // This start distance is the divisor of the score, 1 - total / start: with a start of 4, a
    // total of 3 would score 0.25.
    const float start = pc->MeasureInaccuracy();
    EXPECT_GT(start, 1.0f);
    EXPECT_NEAR(pc->maxInaccuracy, start, 1e-3f) << "fixed once the start pose is solved";
    // The root term compares characters with each other, so it stays 0 with one character.
    EXPECT_EQ(pc->rootInaccuracy, 0.0f);
    // The body flung far away (its limb targets stay behind) and brought back: the divisor
    // stays, and the start pose it came back to scores as little as it did at the start.
    Vec3 hips = pc->hipBone->position();
    Drag(pc, 5, hips + Vec3(3.0f, 2.5f, 0.0f), 5);
    float flung = pc->MeasureInaccuracy();
    EXPECT_GT(flung, start);
    EXPECT_NEAR(pc->maxInaccuracy, start, 1e-3f);
    // The total is now above the divisor, so the formula would go negative; the score stops at 0.
    EXPECT_EQ(pc->poseAccuracy, 0.0f) << "worse than the start pose scores 0";
    Drag(pc, 5, hips, 5);
    EXPECT_LT(pc->poseAccuracy, 0.1f) << "flinging away and back wins nothing";
    // The hand on its goal: the score rises by exactly its share of the start distance.
    float handStart = pc->handLInaccuracy;
    // Goal positions are relative to the character, so its current position is added to get a
    // world target.
    pc->handLTarget->SetPosition(pc->handLGoalPosition + pc->transform()->position());
    RunFrames(2);
    pc->UpdateAccuracy(false);
    float total = pc->MeasureInaccuracy();
    EXPECT_LT(pc->handLInaccuracy, 0.01f);
    EXPECT_NEAR(pc->poseAccuracy, 1.0f - total / start, 1e-5f);
    EXPECT_GT(pc->poseAccuracy, 0.0f);
    EXPECT_GT(handStart, pc->handLInaccuracy);
}

TEST_F(Posing, AQuickReleaseScoresThePoseAsSolved) {
    PlayerController* pc = Ready();
    const auto& hand = pc->allHandles[1];
    Vec2 from = FingerFor(hand.bodyPart->position());
    Vec2 to = FingerFor(pc->handLGoalPosition + pc->transform()->position());
    Pointer(PointerEvent::Kind::Down, from);
    RunFrames(1);
    pc->SelectHandle(hand.button.get());
    // Three moves take the hand all the way to its goal, leaving the solver little time to settle,
    // so a score taken from an earlier frame would differ.
    for (int i = 1; i <= 3; ++i) {
        Pointer(PointerEvent::Kind::Move, from + (to - from) * (float(i) / 3));
        RunFrames(1);
    }
    // While dragging, the score is measured after the frame's solve: no step behind.
    float dragged = pc->poseAccuracy;
    float solvedNow = 1.0f - pc->MeasureInaccuracy() / pc->maxInaccuracy;
    EXPECT_NEAR(dragged, solvedNow, 1e-5f) << "the score is the pose on screen mid-drag";
    Pointer(PointerEvent::Kind::Up, to);
    // Just one frame after the release, where Drag would run two: the score must already be
    // current.
    RunFrames(1);
    float shown = pc->poseAccuracy;
    float solved = 1.0f - pc->MeasureInaccuracy() / pc->maxInaccuracy;
    EXPECT_NEAR(shown, solved, 1e-5f) << "after letting go the score is the pose on screen";
}

// The weight is the limb's full weight times 1 - inaccuracy / 1.5, and never below 0. At 0.75 the
// foot gets 0.5 and the hand 0.5 x 0.6 = 0.3; at 3 the formula would give -1, so it is held at 0.
TEST_F(Posing, RotationWeightsFallOffOverOneAndAHalfUnits) {
    PlayerController* pc = Ready();
    struct Case {
        float inaccuracy, expected;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{0.75f, 0.5f}, Case{1.5f, 0.0f}, Case{3.0f, 0.0f}}) {
        pc->footLInaccuracy = c.inaccuracy;
        pc->handRInaccuracy = c.inaccuracy;
        // Called with no frame in between, so the inaccuracies written by hand are the ones it
        // uses.
        pc->UpdateRotationWeights();
        EXPECT_FLOAT_EQ(pc->footLLimbSolver->rotationWeight, c.expected * 1.0f);
        EXPECT_FLOAT_EQ(pc->handRLimbSolver->rotationWeight, c.expected * 0.6f);
    }
}

TEST_F(Posing, TwoCharactersFormARingAndShareTheRootTerm) {
    ASSERT_TRUE(LoadLevel("two_characters.json"));
    RunFrames(6);
    PlayerController* a = Controller("Left Player");
    PlayerController* b = Controller("Right Player");
    CaptureGoal({a, b});
    EXPECT_EQ(a->playersInLevel, 2);
    EXPECT_EQ(a->partner, b);
    EXPECT_EQ(b->partner, a);
    EXPECT_EQ(a->referencedPartner, b);
    // Start 1.5 apart against 1.2 in the goal: each root term is twice 0.3.
    a->UpdateAccuracy(false);
    b->UpdateAccuracy(false);
    EXPECT_NEAR(a->rootInaccuracy, 0.6f, 1e-4f);
    EXPECT_NEAR(b->rootInaccuracy, 0.6f, 1e-4f);
    // Dragging one root refreshes the other; a hand drag refreshes only its own.
    Drag(a, 5, a->hipBone->position() - Vec3(0.3f, 0, 0), 5);
    EXPECT_NEAR(a->rootInaccuracy, 0.0f, 5e-3f);
    // Nothing was dragged on b, so its term can reach 0 only if the drag of a's root refreshed it.
    EXPECT_NEAR(b->rootInaccuracy, 0.0f, 5e-3f);
    float before = b->handLInaccuracy;
    Drag(a, 1, a->handL->position() + Vec3(0, 0.3f, 0), 5);
    // Exact equality is intended: b's stored value must be unchanged, not merely close.
    EXPECT_EQ(b->handLInaccuracy, before);
}

}  // namespace
}  // namespace pg
