/*
 * Copies the pose of one character and pastes it onto another, either as a whole or as targets
 * only, by direct call and by key. The copy lives in static members of PoseSaver, so what one
 * saver copies another can paste, and it would also carry over from one test to the next. The
 * fixture therefore clears it before and after each test.
 */
#include "player/PoseSaver.h"

#include "PlayerFixture.h"

namespace pg::test {
namespace {

class PoseTool : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        PoseSaver::ClearBuffer();
        // Also static: a character picked in an earlier test would otherwise still count as the
        // last one.
        PlayerController::lastSelected = nullptr;
        ASSERT_TRUE(LoadLevel("two_characters.json"));
        RunFrames(3);
        left = Controller("Left Player");
        right = Controller("Right Player");
        ASSERT_TRUE(left && right);
        leftSaver = left->gameObject()->AddComponent<PoseSaver>();
        rightSaver = right->gameObject()->AddComponent<PoseSaver>();
    }
    void TearDown() override {
        PoseSaver::ClearBuffer();
        PlayerTest::TearDown();
    }
    PlayerController* left = nullptr;
    PlayerController* right = nullptr;
    PoseSaver* leftSaver = nullptr;
    PoseSaver* rightSaver = nullptr;
};

TEST_F(PoseTool, PasteMovesEveryTransformOfTheOtherCharacterOntoTheCopiedWorldPose) {
    left->handRTarget->SetPosition(left->handRTarget->position() + Vec3(0.2f, 0.5f, 0));
    // The solvers need these frames to bring the arm to the moved target, so that the copy differs
    // from the start pose.
    RunFrames(2);
    leftSaver->Copy();
    std::vector<Vec3> copied;
    for (Transform* t : left->GetComponentsInChildren<Transform>())
        copied.push_back(t->position());
    rightSaver->Paste();
    // Transforms are matched by their place in the tree, so both characters need the same order of
    // children; the receiving one may have more at the end.
    auto tree = right->GetComponentsInChildren<Transform>();
    ASSERT_GE(tree.size(), copied.size());
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_LT(glm::distance(tree[i]->position(), copied[i]), 1e-4f) << tree[i]->name();
    EXPECT_EQ(log->Count("DONE copying"), 1);
    EXPECT_EQ(log->Count("DONE PASTE"), 1);
}

TEST_F(PoseTool, PasteTargetsMovesOnlyTheRootTheGroupsAndTheTargets) {
    leftSaver->Copy();
    Vec3 leftHand = left->handRTarget->position();
    // A local rotation does not change when the root moves, so a difference would mean that the
    // bone itself was written. No frame runs after the paste, which keeps the solvers out of it.
    Quat rightShinRot = right->footL->parent()->localRotation();
    rightSaver->PasteTargets();
    EXPECT_LT(glm::distance(right->handRTarget->position(), leftHand), 1e-4f);
    EXPECT_LT(glm::distance(right->transform()->position(), left->transform()->position()), 1e-4f);
    // Bones keep their local pose until the solvers run.
    EXPECT_LT(math::Angle(right->footL->parent()->localRotation(), rightShinRot), 1e-3f);
}

TEST_F(PoseTool, PasteTargetsBeforeAnyCopyChangesNothing) {
    Vec3 before = right->handRTarget->position();
    rightSaver->PasteTargets();
    EXPECT_EQ(right->handRTarget->position(), before);
    EXPECT_TRUE(log->ContainsSubstring("nothing has been copied"));
}

TEST_F(PoseTool, DeveloperKeysActOnTheCharacterPickedLast) {
    right->SelectHandle(right->allHandles.front().button.get());
    // Both characters carry a saver while the key is pressed, so a count of 1 shows that the other
    // one ignored it.
    engine->input().QueueKey("F5");
    RunFrames(1);
    EXPECT_EQ(log->Count("DONE copying"), 1) << "one copy, by the picked character only";
    EXPECT_EQ(PoseSaver::poses.size(), right->GetComponentsInChildren<Transform>().size());
    EXPECT_LT(glm::distance(PoseSaver::transformPos, right->transform()->position()), 1e-5f);

    left->SelectHandle(left->allHandles.front().button.get());
    // The buffer still holds the right character's copy, since picking another character does not
    // clear it.
    engine->input().QueueKey("F7");
    RunFrames(1);
    EXPECT_LT(glm::distance(left->transform()->position(), PoseSaver::transformPos), 1e-5f)
        << "the left character took the right one's targets";
}

}  // namespace
}  // namespace pg::test
