/*
 * Moves a small two-part body into the triggers of a level's pieces and checks what each one does:
 * obstacles start their clip, a coin counts, water splashes, and some pieces remove things or
 * themselves. Most tests load a scene from inline JSON, let it settle with the body outside, put
 * the body inside and step again. Entry is noticed only when a step runs, so every move needs one
 * after it. The last test builds its menu by hand and moves no body.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "flow/GameController.h"
#include "flow/SettingKeys.h"
#include "level/Coin.h"
#include "level/DestroyDependingOnLevel.h"
#include "level/DestroyOnTriggerEnterPlayer.h"
#include "level/Destroyer.h"
#include "level/LevelManager.h"
#include "level/Obstacle.h"
#include "level/Water.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/RectTransform.h"
#include "ui/CanvasManager.h"

namespace pg {
namespace {

using VT = VibrationType;

class LevelPiecesTest : public test::LevelTest {
protected:
    // A kinematic body moved by code, as the posing drag moves the character's parts: a head
    // and an ear, both tagged "Player", side by side so they enter together.
    GameObject* MakeBody(const Vec3& at, const std::string& earTag = "Player") {
        // The ear is a child of the head, and the only Rigidbody sits on the head. Setting the
        // head's position therefore carries both spheres along.
        GameObject* head = GameObject::Create("Head");
        head->SetTag("Player");
        head->transform()->SetPosition(at);
        head->AddComponent<SphereCollider>()->radius = 0.2f;
        GameObject* ear = GameObject::Create("Ear");
        ear->SetTag(earTag);
        ear->transform()->SetParent(head->transform(), false);
        ear->transform()->SetLocalPosition({0.3f, 0, 0});
        ear->AddComponent<SphereCollider>()->radius = 0.2f;
        head->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return head;
    }
    // One frame of 0.02 seconds per step, so the clip times below can be worked out by counting
    // steps.
    void Steps(int n) { RunFrames(n, 0.02f); }
};

// A swinging blade under a static trigger: the clip slides the blade 4 units over 2 seconds.
const char* kObstacleScene = R"({"objects": [
  {"id": 1, "name": "Swing", "position": [0, 0, 5], "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 2, 1], "isTrigger": true}},
    {"type": "ClipPlayer", "id": "player", "fields": {"clip": {"name": "slide", "loop": true,
      "tracks": [{"path": "Blade", "property": "localPosition",
                  "keys": [[0, [0, 0, 0]], [2, [4, 0, 0]]]}]}}},
    {"type": "Obstacle", "id": "obstacle", "fields": {"anim": {"ref": "player"},
      "animateOnTrigger": true, "animationStartPercentage": 0.5}}]},
  {"id": 2, "name": "Blade", "tag": "Obstacle", "parent": 1}
]})";

TEST_F(LevelPiecesTest, ObstacleOnTriggerWaitsStoppedThenStartsFromItsStartPointOnEachEntry) {
    ASSERT_TRUE(LoadScene(kObstacleScene));
    auto* obstacle = FindObjectsOfType<Obstacle>().at(0);
    ClipPlayer* player = obstacle->anim.get();
    GameObject* blade = GameObject::Find("Blade");
    GameObject* body = MakeBody({0, 0, 0});
    // The trigger reaches from z 4.5 to 5.5 and the body waits at 0, so these ten steps pass
    // without an entry.
    Steps(10);
    EXPECT_FALSE(player->IsPlaying()) << "stopped until a character arrives";
    // The blade is still at the clip's beginning, although the start point is halfway: that point
    // is applied on entry, not on load.
    EXPECT_FLOAT_EQ(blade->transform()->localPosition().x, 0.0f);

    body->transform()->SetPosition({0, 0, 5});
    Steps(1);  // entered in the physics step, then played for the frame's 0.02 s
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->time(), 1.02f, 1e-4f) << "from the middle of the 2-second clip";
    // The clip covers 4 units in 2 seconds, so 1.02 seconds puts the blade at 2.04.
    EXPECT_NEAR(blade->transform()->localPosition().x, 2.04f, 1e-3f);

    obstacle->Pause();
    RunFrames(3, 0.1f);
    EXPECT_NEAR(player->time(), 1.02f, 1e-4f) << "paused in place";
    // Resuming goes on from the held time: 1.02 plus one frame of 0.1 gives 1.12, and the 0.3
    // seconds spent paused are not made up.
    obstacle->Resume();
    RunFrames(1, 0.1f);
    EXPECT_NEAR(player->time(), 1.12f, 1e-4f);

    // Out and in again: the clip starts over from its start point.
    body->transform()->SetPosition({0, 0, 0});
    // Steps are run outside so that the exit is noticed. Moving straight back would not count as a
    // new entry.
    Steps(2);
    body->transform()->SetPosition({0, 0, 5});
    Steps(1);
    // Starting at 1.0 again gives 1.02. Carrying on from the earlier 1.12 would give a later time.
    EXPECT_NEAR(player->time(), 1.02f, 1e-4f);
}

TEST_F(LevelPiecesTest, ObstacleRandomChoicesStayInsideWhatTheSceneAllows) {
    // Bounds both 1 keep the speed 1; one clip to pick from is the one picked; the start
    // fraction stays a fraction of the clip.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Saw", "components": [
        {"type": "ClipPlayer", "id": "player"},
        {"type": "Obstacle", "fields": {"anim": {"ref": "player"}, "randomizeAnimation": true,
          "randomStartTime": true, "randomAnimationSpeed": true,
          "clips": [{"name": "spin", "length": 3, "loop": true,
                     "tracks": [{"property": "localRotation", "keys": [[0, [0, 0, 0]], [3, [0, 90, 0]]]}]}]}}]},
      {"id": 2, "name": "Bare", "components": [{"type": "Obstacle", "fields": {"animationSpeed": 2}}]}
    ]})"));
    RunFrames(1);
    auto* saw = GameObject::Find("Saw")->GetComponent<Obstacle>();
    ClipPlayer* player = saw->anim.get();
    ASSERT_TRUE(player->clip);
    EXPECT_EQ(player->clip->name, "spin");
    EXPECT_TRUE(player->IsPlaying("spin"));
    EXPECT_FLOAT_EQ(saw->animationSpeed, 1.0f);
    EXPECT_FLOAT_EQ(player->speed(), 1.0f);
    EXPECT_GE(saw->animationStartPercentage, 0.0f);
    EXPECT_LE(saw->animationStartPercentage, 1.0f);

    // Without an assigned player the obstacle does nothing, though one was added beside it.
    GameObject* bare = GameObject::Find("Bare");
    ClipPlayer* added = bare->GetComponent<ClipPlayer>();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->IsPlaying());
    EXPECT_FALSE(added->clip);
}

// The coin has two children, one switched off and one on, so the test can see what becomes of each
// when the coin is taken.
const char* kCoinScene = R"({"objects": [
  {"id": 1, "name": "Coin", "tag": "Coin", "position": [0, 0, 3], "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}},
    {"type": "Coin"}]},
  {"id": 2, "name": "Sparkle", "parent": 1, "active": false},
  {"id": 3, "name": "Rim", "parent": 1}
]})";

TEST_F(LevelPiecesTest, CoinCountsOnceWhenTwoPartsEnterInOneStep) {
    ASSERT_TRUE(LoadScene(kCoinScene));
    // The count is compared with its value beforehand, so coins already held do not matter.
    int before = ScoreManager::Coins();
    GameObject* body = MakeBody({0, 0, 0});
    Steps(1);
    // The head lands at x -0.15 and the ear at 0.15, both well within the coin's box, which runs
    // from -0.5 to 0.5.
    body->transform()->SetPosition({-0.15f, 0, 3});  // head and ear both inside
    Steps(1);
    EXPECT_EQ(ScoreManager::Coins(), before + 1);
    // One vibration as well as one coin: the second part's entry must have no effect of any kind.
    EXPECT_EQ(haptics->kinds(), std::vector<VT>{VT::MediumImpact});
    EXPECT_EQ(GameObject::Find("Coin"), nullptr) << "removed at the end of the frame";
    GameObject* sparkle = GameObject::Find("Sparkle");
    ASSERT_NE(sparkle, nullptr) << "the effect is shown and outlives the coin";
    // No parent means the effect was detached before the coin went. As a child it would have been
    // destroyed along with it.
    EXPECT_EQ(sparkle->transform()->parent(), nullptr);
    EXPECT_NEAR(sparkle->transform()->position().z, 3.0f, 1e-5f);
    ASSERT_NE(GameObject::Find("Rim"), nullptr);
    EXPECT_EQ(GameObject::Find("Rim")->transform()->parent(), nullptr);
}

TEST_F(LevelPiecesTest, WaterSplashesAtThePartAndTheWaterLevel) {
    // The box reaches from y -0.8 to 0.2, so a part at 0.1 is already inside while still above the
    // water object's own height of -0.3.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Water", "tag": "Water", "position": [0, -0.3, 6], "components": [
        {"type": "BoxCollider", "fields": {"size": [6, 1, 2], "isTrigger": true}},
        {"type": "Water", "fields": {"splashTemplate": {"template": "templates/level/Splash.json"}}}]}
    ]})"));
    // Only the head keeps the Player tag here, though both parts enter the water together.
    GameObject* body = MakeBody({1.5f, 0, 0}, "Untagged");
    Steps(1);
    body->transform()->SetPosition({1.5f, 0.1f, 6.2f});
    Steps(1);
    std::vector<GameObject*> splashes;
    // Only splashes without a parent are collected, so a child of that name inside the effect
    // would not be counted twice.
    for (Transform* t : FindObjectsOfType<Transform>())
        if (t->gameObject()->name() == "Splash" && !t->parent())
            splashes.push_back(t->gameObject());
    ASSERT_EQ(splashes.size(), 1u) << "the untagged ear makes no splash";
    Vec3 at = splashes[0]->transform()->position();
    EXPECT_NEAR(at.x, 1.5f, 1e-4f);
    // The height comes from the water and not from the part, which is at 0.1. The x and z come
    // from the part.
    EXPECT_NEAR(at.y, -0.3f, 1e-4f);
    EXPECT_NEAR(at.z, 6.2f, 1e-4f);
    ASSERT_EQ(audio->plays().size(), 1u);
    EXPECT_EQ(audio->plays()[0].clip, "waterSplash");
    EXPECT_FLOAT_EQ(audio->plays()[0].volume, 1.0f);
}

TEST_F(LevelPiecesTest, DestroyerJudgesByThePartAndItsRootAndSparesCharacters) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Destroyer", "position": [0, 0, 10], "components": [
        {"type": "BoxCollider", "fields": {"size": [4, 4, 1], "isTrigger": true}},
        {"type": "Destroyer"}]}
    ]})"));
    // The part is what enters, but its root is what gets removed. A Player tag on either of the
    // two is enough to keep it.
    struct Case {
        const char* name;
        const char* rootTag;
        const char* partTag;
        bool removed;
    };
    const Case cases[] = {
        {"crate", "Untagged", "Untagged", true},
        {"tagged part", "Untagged", "Player", false},
        {"character with an untagged part", "Player", "Untagged", false},
    };
    for (const Case& c : cases) {
        GameObject* root = GameObject::Create(std::string(c.name) + " root");
        root->SetTag(c.rootTag);
        GameObject* part = GameObject::Create(c.name);
        part->SetTag(c.partTag);
        part->transform()->SetParent(root->transform(), false);
        part->AddComponent<SphereCollider>()->radius = 0.3f;
        part->AddComponent<Rigidbody>()->SetIsKinematic(true);
        Steps(1);
        part->transform()->SetPosition({0, 0, 10});
        Steps(1);
        EXPECT_EQ(GameObject::Find(std::string(c.name) + " root") == nullptr, c.removed) << c.name;
        // A spared object is still standing in the trigger, so it is taken away by hand. The step
        // after it lets the removal take effect before the next case.
        if (!c.removed) Object::Destroy(root);
        Steps(1);
    }
}

TEST_F(LevelPiecesTest, PiecesThatRemoveThemselves) {
    // The level is 2 both in the stored setting and in ScoreManager before the first step, and the
    // level-bound pieces decide in that step.
    settings().SetInt(SettingKeys::kLevel, 2);
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Gate", "position": [0, 0, 4], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "isTrigger": true}},
        {"type": "DestroyOnTriggerEnterPlayer"}]},
      {"id": 2, "name": "Only Level 1", "components": [{"type": "DestroyDependingOnLevel"}]},
      {"id": 3, "name": "Only Level 2", "components": [
        {"type": "DestroyDependingOnLevel", "fields": {"destroyIfNotLevel": 2}}]}
    ]})"));
    ScoreManager::level = 2;
    // The gate's box begins at z 3.5, so the body starts outside. This lets the first check show
    // that the gate stays until somebody enters.
    GameObject* body = MakeBody({0, 0, 0});
    Steps(1);
    EXPECT_EQ(GameObject::Find("Only Level 1"), nullptr);
    EXPECT_NE(GameObject::Find("Only Level 2"), nullptr);
    EXPECT_NE(GameObject::Find("Gate"), nullptr);
    body->transform()->SetPosition({0, 0, 4});
    Steps(1);
    EXPECT_EQ(GameObject::Find("Gate"), nullptr);
}

// A level that hides the start screen's UI switches off the menu's first two items and only
// those, wherever they hang in the canvas; with the switch off it leaves the menu alone.
TEST_F(LevelPiecesTest, HideStartUITurnsOffTheMenusFirstTwoItems) {
    for (bool hide : {true, false}) {
        GameObject* holder = GameObject::Create("Game Controller");
        holder->SetActive(false);
        GameController::instance = holder->AddComponent<GameController>();
        GameObject* canvas = GameObject::Create("Start Canvas");
        GameController::instance->startCanvas = canvas;
        auto* menu = canvas->AddComponent<CanvasManager>();
        std::vector<GameObject*> items;
        for (const char* name : {"Title", "Settings", "Shop"}) {
            GameObject* item = GameObject::Create(name);
            // The first item hangs on the canvas and the later two hang below the first, so
            // position in the hierarchy differs from order in the menu list.
            item->transform()->SetParent(
                items.empty() ? canvas->transform() : items[0]->transform(), false);
            CanvasManager::MenuItem entry;
            entry.transform = item->AddComponent<RectTransform>();
            menu->menuItems.push_back(entry);
            items.push_back(item);
        }
        // The switch is set before the first frame runs, which is when the level acts on it.
        GameObject::Create("Level")->AddComponent<LevelManager>()->hideStartUI = hide;
        RunFrames(1);
        GameController::instance = nullptr;
        EXPECT_EQ(items[0]->activeSelf(), !hide);
        EXPECT_EQ(items[1]->activeSelf(), !hide);
        // The item's own switch is read, not its visibility. The third item is a child of the
        // first, so it is hidden along with it while its own switch must stay on.
        EXPECT_TRUE(items[2]->activeSelf());
        // Destroyed at once because the second pass creates objects with the same names. The items
        // go with the canvas, as they all hang below it.
        for (const char* name : {"Game Controller", "Start Canvas", "Level"})
            engine->DestroyImmediate(GameObject::Find(name));
    }
}

}  // namespace
}  // namespace pg
