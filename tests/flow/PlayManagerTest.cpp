/*
 * Checks the play flow that PlayManager runs: framing and taking the pose picture, choosing the
 * level scene, finding the handle under a press, and deciding when a finished pose is won. The
 * framing and level choice are static functions tested on plain tables; the other tests load an
 * inline scene, take PlayManager::instance and advance it by frames of 1/60 s. Waits are therefore
 * checked by frame counts just before and just after the expected moment. The balancing flag is
 * static and outlives a scene, so it is set before loading, and tests that switch it off put it
 * back.
 */
#include <cmath>
#include <iterator>

#include "control/InputController.h"
#include "flow/ABTestManager.h"
#include "flow/PlayManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

using Mode = PlayManager::LevelLoadingMode;

// Every point must land inside the picture, and the figure must fill most of its height.
TEST(PoseFraming, TheCharactersFillThePictureFromAnyDistanceOrRotation) {
    // The points are in world space, the rotation is the camera's, and aspect is width over
    // height.
    struct Case {
        std::vector<Vec3> points;
        Quat rotation;
        float aspect;
    };
    const Quat turned = glm::angleAxis(glm::radians(20.0f), Vec3(0, 1, 0));
    const Case cases[] = {
        {{{0, 0.1f, 0}, {0, 1.9f, 0}, {-0.4f, 1.2f, 0}, {0.4f, 1.2f, 0.2f}},
         Quat(1, 0, 0, 0),
         0.7f},
        {{{0, 0.1f, 0}, {0, 1.9f, 0}}, turned, 0.7f},
        // Two characters side by side in a tall picture: the width decides.
        {{{-1.5f, 0.1f, 0}, {1.5f, 1.9f, 0}}, Quat(1, 0, 0, 0), 0.7f},
    };
    constexpr float fov = 35.0f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        float share = 0.0f;
        Vec3 cam = PlayManager::FramingPosition(c.points, c.rotation, fov, c.aspect, &share);
        const float tanV = std::tan(glm::radians(fov) * 0.5f);
        // Started at the opposite ends of the -1 to 1 range, so the first point inside the picture
        // replaces both.
        float top = -1.0f;
        float bottom = 1.0f;
        for (const Vec3& p : c.points) {
            // Brings the point into camera space, where +z is the viewing direction.
            Vec3 local = glm::inverse(c.rotation) * (p - cam);
            // Has to stop the test, because the next lines divide by this depth.
            ASSERT_GT(local.z, 0.0f) << i;
            // Divides by half the picture's height at that depth, so -1 and 1 are the edges. At 35
            // degrees and 3 m the half height is 3 x 0.315 = 0.95 m.
            float y = local.y / (local.z * tanV);
            float x = local.x / (local.z * tanV * c.aspect);
            EXPECT_LE(std::abs(y), 1.0f) << i;
            EXPECT_LE(std::abs(x), 1.0f) << i;
            top = std::max(top, y);
            bottom = std::min(bottom, y);
        }
        // The share comes back from FramingPosition itself. The limits keep the characters from
        // being tiny and leave a margin around them.
        EXPECT_GT(share, 0.3f) << i;
        EXPECT_LE(share, 0.9f) << i;
        // The wide third case is left out because it cannot fill the height: 3 m across at aspect
        // 0.7 needs a picture about 4.3 m high, of which 1.8 m is 42 %, or 0.84 on this scale of
        // 2. The single figures must reach 1.2, which is 60 %.
        if (i < 2) {
            EXPECT_GT(top - bottom, 1.2f) << i << ": the figure is too small";
        }
    }
}

TEST(LevelChoice, FollowsTheBuildOrderAndTheModesPastTheLastLevel) {
    // An index of -1 means that no level scene is to be loaded.
    struct Row {
        Mode mode;
        int level, buildCount, firstRepeatable, index;
    };
    // Level n sits at build index n + 1, so 22 scenes hold 20 levels. LoadLast stays on index 21
    // past the end. Repeat cycles through levels 2 to 20, 19 of them: level 21 plays level 2 at
    // index 3, level 39 plays level 20 at index 21, and level 40 starts the cycle again at 3. A
    // first repeatable level of 25 lies beyond the 20 there are, so the last level is used.
    const Row rows[] = {
        {Mode::LoadLast, 1, 22, 2, 2},
        {Mode::LoadLast, 20, 22, 2, 21},
        {Mode::LoadLast, 25, 22, 2, 21},
        {Mode::Repeat, 20, 22, 2, 21},
        {Mode::Repeat, 21, 22, 2, 3},
        {Mode::Repeat, 22, 22, 2, 4},
        {Mode::Repeat, 39, 22, 2, 21},
        {Mode::Repeat, 40, 22, 2, 3},
        // No stored level (after a factory reset) plays level 1, never the game scene.
        {Mode::Repeat, 0, 22, 2, 2},
        {Mode::LoadLast, 0, 22, 2, 2},
        {Mode::DoNotLoad, 5, 22, 2, -1},
        // No level scenes at all, and a repeat cycle that cannot exist.
        {Mode::LoadLast, 1, 2, 2, -1},
        {Mode::Repeat, 30, 22, 25, 21},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(PlayManager::LevelSceneIndexFor(r.mode, r.level, r.buildCount, r.firstRepeatable),
                  r.index)
            << "mode " << static_cast<int>(r.mode) << " level " << r.level;
    }
}

class PlayManagerTest : public EngineTest {
protected:
    // Gives the tests a known starting value for the static flag; a test that wants it off changes
    // it before loading its scene.
    void SetUp() override {
        EngineTest::SetUp();
        PlayManager::balancing = true;
    }
};

// A camera, a posing character with no body, and the play controller with its pose image.
const char* kPoseScene = R"({"objects": [
  {"id": 1, "name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "fields": {"fieldOfView": 52, "clearFlags": "Skybox"}}]},
  {"id": 2, "name": "Canvas", "components": [{"type": "Canvas"}]},
  {"id": 3, "name": "Pose Image", "parent": 2, "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [200, 120]}}, {"type": "Image"}]},
  {"id": 4, "name": "Play", "components": [
    {"type": "PlayManager", "fields": {"poseImage": {"ref": 3}, "levelLoadingMode": "DoNotLoad"}}]},
  {"id": 5, "name": "Character", "layer": "Player", "components": [{"type": "PlayerController"}]}
]})";

TEST_F(PlayManagerTest, ThePosePictureIsFiveTimesTheImageAndComesSixFramesAfterTheCharacters) {
    ASSERT_TRUE(LoadScene(kPoseScene));
    PlayManager* pm = PlayManager::instance;
    Image* image = pm->poseImage.get();
    int taken = 0;
    pm->OnPoseImageTaken.AddCallback([&] { ++taken; });
    // Frame 1 starts the loading, frame 2 finds the character; six frame ends follow.
    RunFrames(6);
    // The six frame ends are those of frames 2 to 7, so after frame 6 one is still to come.
    EXPECT_FALSE(image->sprite);
    RunFrames(1);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(taken, 1);
    // Five times the 200 x 120 of the RectTransform in the scene.
    EXPECT_EQ(image->sprite->texture->width(), 1000);
    EXPECT_EQ(image->sprite->texture->height(), 600);
    EXPECT_EQ(image->sprite->texture->format(), TextureFormat::RGB24);
    EXPECT_EQ(image->sprite->pivot, Vec2(0.0f));
    EXPECT_EQ(pm->playerControllers.size(), 1u);
    Camera* cam = Camera::main();
    // The picture is taken with the scene's main camera, so whatever was changed for it has to be
    // undone: field of view, layers, background and target.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 52.0f) << "the camera is put back";
    EXPECT_EQ(cam->cullingMask.value, ~0);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
    // A target left in place would keep the camera drawing into the texture instead of onto the
    // screen.
    EXPECT_FALSE(cam->targetTexture);
}

TEST_F(PlayManagerTest, LevelLoadingWaitsForACharacter) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager", "fields": {"levelLoadingMode": "DoNotLoad"}}]}]})"));
    int loaded = 0;
    PlayManager::instance->OnLevelLoad.AddCallback([&] { ++loaded; });
    RunFrames(20);
    EXPECT_EQ(loaded, 0);
    // Added long after loading began, so the character is only found if the search goes on from
    // frame to frame.
    GameObject::Create("Late Character")->AddComponent<PlayerController>();
    RunFrames(10);
    // Exactly one call, although the character stays in the scene for the frames that follow.
    EXPECT_EQ(loaded, 1);
}

TEST_F(PlayManagerTest, TheNearestHandleUnder100PixelsWinsAndTiesKeepTheEarlier) {
    // A and C share one spot and B is 198.5 px to the right. A point 99 px right of A is then 99.5
    // px from B, so both are within reach and half a pixel decides.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Handles", "components": [{"type": "Canvas"}]},
      {"id": 2, "name": "A", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}}, {"type": "Image"}, {"type": "Button"}]},
      {"id": 3, "name": "B", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [198.5, 0]}}, {"type": "Image"}, {"type": "Button"}]},
      {"id": 4, "name": "C", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}}, {"type": "Image"}, {"type": "Button"}]},
      {"id": 5, "name": "Play", "components": [{"type": "PlayManager"}]},
      {"id": 6, "name": "First", "components": [{"type": "PlayerController"}]},
      {"id": 7, "name": "Second", "components": [{"type": "PlayerController"}]}
    ]})"));
    RunFrames(1);
    auto button = [](const char* n) { return GameObject::Find(n)->GetComponent<Button>(); };
    auto first = GameObject::Find("First")->GetComponent<PlayerController>();
    auto second = GameObject::Find("Second")->GetComponent<PlayerController>();
    PlayerController::Handle a, b, c;
    a.button = button("A");
    b.button = button("B");
    c.button = button("C");
    // B is listed before A, so taking the first handle in range instead of the nearest would
    // return B.
    first->allHandles = {b, a};
    second->allHandles = {c};
    PlayManager* pm = PlayManager::instance;
    // The list order matters: it puts C after A, which settles their tie.
    pm->playerControllers = {first, second};
    Vec2 at = button("A")->GetComponent<RectTransform>()->screenPosition();

    PlayerController* owner = nullptr;
    EXPECT_EQ(pm->NearestHandle(at + Vec2(99.0f, 0.0f), &owner), button("A"));
    EXPECT_EQ(owner, first);
    EXPECT_EQ(pm->NearestHandle(at, &owner), button("A")) << "C ties but comes later";
    // The limit is exclusive: a handle at exactly 100 px is not picked.
    EXPECT_EQ(pm->NearestHandle(at + Vec2(0.0f, 100.0f), &owner), nullptr);
    EXPECT_EQ(pm->NearestHandle(at + Vec2(-150.0f, 0.0f), &owner), nullptr);
}

// A press on a button over the characters picks no handle, but a handle drawn over that
// button (the handles' canvas is above the game's) is the handle's to press.
TEST_F(PlayManagerTest, APressOnAButtonIsTheButtonsAndAHandleDrawnOverItTheHandles) {
    // Finish reaches 200 px to either side of its centre, and Foot covers 120 to 180 px on the
    // right, so the middle of Foot lies over both. Only the canvases' sorting orders, 5 over 2,
    // decide there.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Game Canvas", "components": [{"type": "Canvas", "fields": {"sortingOrder": 2}}]},
      {"id": 2, "name": "Finish", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}}, {"type": "Image"}, {"type": "Button"}]},
      {"id": 3, "name": "Handles", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}]},
      {"id": 4, "name": "Foot", "parent": 3, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [150, 0], "sizeDelta": [60, 60]}},
        {"type": "Image"}, {"type": "Button"}]},
      {"id": 5, "name": "Play", "components": [{"type": "PlayManager"}]},
      {"id": 6, "name": "Character", "components": [{"type": "PlayerController"}]}
    ]})"));
    RunFrames(1);
    auto* pc = GameObject::Find("Character")->GetComponent<PlayerController>();
    PlayerController::Handle foot;
    foot.button = GameObject::Find("Foot")->GetComponent<Button>();
    pc->allHandles = {foot};
    PlayManager* pm = PlayManager::instance;
    pm->playerControllers = {pc};
    const Vec2 finish = GameObject::Find("Finish")->GetComponent<RectTransform>()->screenPosition();
    const Vec2 onFoot = foot.button->GetComponent<RectTransform>()->screenPosition();
    EXPECT_TRUE(pm->PressTakenAbove(finish));
    EXPECT_FALSE(pm->PressTakenAbove(onFoot)) << "the foot is drawn over Finish";
    // Finish is 100 px high, so 200 px from its centre is well clear of it and of Foot.
    EXPECT_FALSE(pm->PressTakenAbove(finish + Vec2(0.0f, 200.0f))) << "nothing there";
}

TEST_F(PlayManagerTest, WithoutBalancingAFinishWinsAtOnceAndLaterDeathsAreIgnored) {
    PlayManager::balancing = false;
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager"}]}]})"));
    PlayManager* pm = PlayManager::instance;
    EXPECT_FLOAT_EQ(pm->nextLevelTimeDelay, 3.0f);
    pm->FinishPose();
    // No frame has run since FinishPose, so the win has to be set within that call.
    EXPECT_TRUE(pm->levelComplete);
    // Both ways to lose come after the win and must leave their flags untouched, or a won level
    // could still turn into a lost one.
    pm->PlayerDied();
    pm->GameOver();
    EXPECT_FALSE(pm->playerDied);
    EXPECT_FALSE(PlayManager::gameOver);
    PlayManager::balancing = true;
}

TEST_F(PlayManagerTest, WithBalancingTheWinComesAfterTheSettlingWait) {
    // Zero seconds switches the slow motion off, so frames convert directly into game time.
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager", "fields": {"judgeSlowMotionSeconds": 0}}]}]})"));
    PlayManager* pm = PlayManager::instance;
    RunFrames(1);
    pm->FinishPose();
    EXPECT_TRUE(pm->waitingForLevelComplete);
    RunFrames(85);  // 1.42 s
    EXPECT_FALSE(pm->levelComplete);
    // Brings the total to 95 frames, or 1.58 s, just past the 1.5 s wait.
    RunFrames(10);
    EXPECT_TRUE(pm->levelComplete);
}

// The beat of slow motion at the hand-over: 0.7 real seconds at 0.4, a physics step scaled
// alike (one step a frame still), then both as they were; the 1.5 s settling wait runs in game
// time, so the win comes 0.7 x 0.6 = 0.42 s (25 frames) later than without it.
TEST_F(PlayManagerTest, TheBalanceIsJudgedAfterABeatOfSlowMotion) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager"}]}]})"));
    PlayManager* pm = PlayManager::instance;
    // Read before FinishPose, because the beat changes the fixed step while it lasts.
    const float step = Time::fixedDeltaTime();
    RunFrames(1);
    pm->FinishPose();
    RunFrames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step * 0.4f);
    RunFrames(42);  // 0.7 s of real time
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step);
    // The 44 are the frames run so far: one before FinishPose, then 1 and 42. This reaches frame
    // 112 and the next 8 reach 120, on either side of the expected 91 + 25 = 116.
    RunFrames(112 - 44);  // the 91 frames of the plain wait, 25 more, less a little
    EXPECT_FALSE(pm->levelComplete);
    RunFrames(8);
    EXPECT_TRUE(pm->levelComplete);
}

// Time someone else set (a tutorial's slow motion, the revive advert's half speed) is theirs:
// the beat neither starts over it nor resets it on the way out.
TEST_F(PlayManagerTest, TheSlowMotionLeavesTimeSetByOthersAlone) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager"}]}]})"));
    PlayManager* pm = PlayManager::instance;
    RunFrames(1);
    // Set before FinishPose, so the beat finds a scale other than 1 when it would start.
    Time::SetTimeScale(0.5f);
    pm->FinishPose();
    // Longer than the 42 frames of a beat, so a start or a late reset would both have happened by
    // now.
    RunFrames(50);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "not started over another scale";

    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Play", "components": [
        {"type": "PlayManager"}]}]})"));
    // The second scene has a PlayManager of its own, so the pointer is fetched again.
    pm = PlayManager::instance;
    Time::SetTimeScale(1.0f);
    RunFrames(1);
    pm->FinishPose();
    RunFrames(5);
    // Five frames in, the beat is still running at 0.4 and has its reset ahead of it.
    Time::SetTimeScale(0.5f);  // the revive's advert, mid-beat
    RunFrames(50);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "not reset under another scale";
    // The time scale is global, so it is left at normal speed.
    Time::SetTimeScale(1.0f);
}

TEST_F(PlayManagerTest, AMovingLevelStartsAtTheFinalPoseAndIsWonAtItsFinishLineOnly) {
    // The course brings the finish line 8 m at 1 m/s once the pose is final: it reaches the
    // character at 7.5 s, well after the 1.5 s wait and the 5 s settling budget. Without
    // balancing too: a course is won at its line, never at the Finish press.
    for (bool balancing : {true, false}) {
        SCOPED_TRACE(balancing ? "balancing" : "no balancing");
        PlayManager::balancing = balancing;
        // The course and the steering both start disabled, so either one running shows that the
        // final pose switched it on. The runner's position is frozen: the line comes to the
        // runner.
        Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "Play", "components": [
        {"type": "PlayManager", "fields": {"levelLoadingMode": "DoNotLoad"}}]},
      {"id": 2, "name": "Runner", "tag": "Player", "layer": "Player", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.5}},
        {"type": "Rigidbody", "fields": {"useGravity": false, "constraints": [
          "FreezePositionX", "FreezePositionY", "FreezePositionZ"]}},
        {"type": "PlayerController"}]},
      {"id": 3, "name": "Steering", "components": [
        {"type": "InputController", "enabled": false}]},
      {"id": 4, "name": "Course", "position": [0, 0, 8], "components": [
        {"type": "TranslatePosition", "enabled": false, "fields": {"translation": [0, 0, -1]}}]},
      {"id": 5, "name": "Finish Line", "tag": "Finish", "parent": 4, "components": [
        {"type": "BoxCollider", "fields": {"size": [4, 4, 0.2], "isTrigger": true}}]}
    ]})");
        ASSERT_TRUE(scene);
        PlayManager* pm = PlayManager::instance;
        Transform* course = GameObject::Find("Course")->transform();
        RunFrames(60);
        EXPECT_FLOAT_EQ(course->position().z, 8.0f) << "the course waits for the final pose";
        EXPECT_FALSE(InputController::instance->enabled()) << "no steering while posing";
        pm->FinishPose();
        EXPECT_TRUE(InputController::instance->enabled());
        // After 7 s at 1 m/s the line's centre is at z = 1 and its near face at 0.9, still clear
        // of the runner's sphere, which ends at 0.5.
        RunFrames(60 * 7);
        // The settling budget has run out by now, and even that must not win a level that has a
        // course.
        EXPECT_LT(pm->maxLevelCompleteWaitTime, 0.0f);
        EXPECT_FALSE(pm->levelComplete) << "won on the way, the line at z " << course->position().z;
        // One more second brings the line onto the runner at z = 0.
        RunFrames(60);
        EXPECT_TRUE(pm->levelComplete);
        // Removes this pass's objects and gives that a frame, so the second pass finds its own
        // Course by name.
        engine->scenes().UnloadScene(scene);
        RunFrames(1);
    }
    PlayManager::balancing = true;
}

TEST_F(PlayManagerTest, ABTestVariationsFollowBalancing) {
    // A printf format: the %s takes the word true or false, and no other percent sign may appear
    // in it.
    const char* scene = R"({"objects": [
      {"id": 1, "name": "Shown", "active": false}, {"id": 2, "name": "Doomed"},
      {"id": 3, "name": "Test", "components": [{"type": "ABTestManager", "fields": {"tests": [
        {"losingEnabled": true, "doOppositeIfDifferentValue": %s,
         "setActiveObjects": [{"ref": 1}], "deleteObjects": [{"ref": 2}]}]}}]}]})";
    // The value of shown is read only if that object still exists, so it has no effect in the
    // third row.
    struct Row {
        bool balancing;
        const char* opposite;
        bool shown, doomedLives, shownLives;
    };
    // With balancing on, the variation applies: Shown is activated and Doomed deleted. With it
    // off, nothing changes unless the opposite is asked for; then Shown is deleted and Doomed
    // stays.
    const Row rows[] = {{true, "false", true, false, true},
                        {false, "false", false, true, true},
                        {false, "true", false, true, false}};
    for (const Row& r : rows) {
        SetUp();
        // Has to come after SetUp, which sets the flag to true, and before the scene is loaded.
        PlayManager::balancing = r.balancing;
        char text[1024];
        // Cuts the text at 1023 characters, so the scene has to stay shorter than that to remain
        // valid JSON.
        std::snprintf(text, sizeof text, scene, r.opposite);
        ASSERT_TRUE(LoadScene(text));
        RunFrames(1);
        GameObject* shown = nullptr;
        bool doomed = false;
        // Walks the engine's own list, so that Shown is found while inactive, as the second row
        // needs.
        for (const auto& o : engine->objects()) {
            if (o->name() == "Shown") shown = o.get();
            doomed |= o->name() == "Doomed";
        }
        EXPECT_EQ(doomed, r.doomedLives);
        EXPECT_EQ(shown != nullptr, r.shownLives);
        if (shown) {
            EXPECT_EQ(shown->activeSelf(), r.shown);
        }
    }
    PlayManager::balancing = true;
}

}  // namespace
}  // namespace pg::test
