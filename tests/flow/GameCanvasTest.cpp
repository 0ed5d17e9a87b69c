#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "support/EngineTest.h"

using namespace pg;

namespace {

class GameCanvasTest : public test::EngineTest {};

// The top bar pops in with the canvas; a pose that is already close enough when play starts
// reveals the finish button a frame later, and that state must not leave the bar squashed
// part-way through its pop-in.
TEST_F(GameCanvasTest, TheFinishButtonRightAfterPlayLeavesTheTopBarWhole) {
    LoadScene(R"({"objects": [
      {"id": "canvas", "name": "Game Canvas", "components": [
        {"type": "Animator", "fields": {"controller": "animations/flow/GameCanvas.json"}}]},
      {"id": "top", "name": "Top", "parent": "canvas"},
      {"id": "safe", "name": "Safe Area", "parent": "canvas"},
      {"id": "finish", "name": "Finish Button", "parent": "safe"}]})");
    GameObject* canvas = GameObject::Find("Game Canvas");
    ASSERT_TRUE(canvas);
    Transform* top = GameObject::Find("Top")->transform();
    Animator* animator = canvas->GetComponent<Animator>();
    for (const char* next : {"Finish Button_Show", "Finish Button_Hide"}) {
        SCOPED_TRACE(next);
        animator->Play("Show");
        RunFrames(2);
        EXPECT_LT(top->localScale().y, 0.5f) << "still popping in";
        animator->Play(next);
        RunFrames(30);
        EXPECT_FLOAT_EQ(top->localScale().y, 1.0f);
    }
}

}  // namespace
