#include <cmath>
#include <string>

#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"
#include "tools/PlayerEye.h"

namespace pg::test {
namespace {

// The ride's view: the camera behind and above a board with one rider on it, and one block
// coming down the course at the course's speed.
class PlayerEyeTest : public EngineTest {
protected:
    static constexpr float kSpeed = 2.5f;

    void Build(float blockX, float blockZ) {
        const std::string block =
            R"({"id": 5, "name": "Block", "tag": "Obstacle", "layer": "Obstacle",
                "position": [)" +
            std::to_string(blockX) + ", 0.7, " + std::to_string(blockZ) +
            R"(], "scale": [0.5, 1.4, 0.4], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Cube"}},
                {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})";
        LoadScene(R"({"objects": [
            {"id": 1, "name": "Main Camera", "tag": "MainCamera", "position": [0, 2.7, -6],
             "rotation": [16, 0, 0], "components": [{"type": "Camera"}]},
            {"id": 2, "name": "Board", "position": [0, 0.1, 0], "scale": [1.1, 0.2, 0.8],
             "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube"}}]},
            {"id": 3, "name": "Rider", "position": [0, 0.2, 0]},
            {"id": 4, "name": "Body", "parent": 3, "position": [0, 0.8, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [0.4, 1.6, 0.3]}},
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]},
            )" + block +
                  "]}");
        RunFrames(1);
    }

    // Rides `seconds` with the finger down at the bottom middle; returns where it ended up and
    // the largest step it took in one frame.
    float Ride(PlayerEye& eye, float seconds, float& fastest) {
        GameObject* block = GameObject::Find("Block");
        GameObject* rider = GameObject::Find("Rider");
        GameObject* board = GameObject::Find("Board");
        const float press = 270.0f;
        eye.Begin(press, 90.0f);
        float finger = press;
        fastest = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            Transform* t = block->transform();
            t->SetPosition(t->position() - Vec3(0.0f, 0.0f, kSpeed / 60.0f));
            RunFrames(1);
            const float next = eye.Steer(PlayerEye::Look(*Camera::main(), {rider}, board));
            fastest = std::max(fastest, std::abs(next - finger));
            finger = next;
        }
        return finger - press;
    }
};

TEST_F(PlayerEyeTest, SteersAwayFromTheBlockItSeesComing) {
    struct Case {
        const char* what;
        float x, z;
        float least, most;  // the finger's travel from its press (px)
    };
    const Case cases[] = {
        {"a block right of the rider's middle: the free side is the left", 0.4f, 9.0f, -90.0f,
         -20.0f},
        {"a block left of the rider's middle: the free side is the right", -0.4f, 9.0f, 20.0f,
         90.0f},
        {"a block in the next lane: room kept, never towards it", 0.8f, 9.0f, -40.0f, 0.0f},
        {"a block behind the camera is not seen", 0.0f, -9.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(c.x, c.z);
        PlayerEye eye(PlayerEye::Options{});
        float fastest = 0.0f;
        const float travel = Ride(eye, 2.5f, fastest);
        EXPECT_GE(travel, c.least);
        EXPECT_LE(travel, c.most);
        EXPECT_LE(fastest, 3000.0f / 60.0f + 0.01f);
    }
}

// Decisions come from the frame seen the reaction time earlier: a block straight ahead moves
// the finger only once it has been on screen that long, and a slower eye moves later.
TEST_F(PlayerEyeTest, TheFingerMovesOnlyAReactionTimeAfterTheBlockShows) {
    auto firstMove = [this](float reaction) {
        TearDown();
        SetUp();
        Build(0.3f, 9.0f);
        PlayerEye::Options options;
        options.reaction = reaction;
        PlayerEye eye(options);
        GameObject* block = GameObject::Find("Block");
        GameObject* rider = GameObject::Find("Rider");
        GameObject* board = GameObject::Find("Board");
        eye.Begin(270.0f, 90.0f);
        for (int i = 0; i < 120; ++i) {
            Transform* t = block->transform();
            t->SetPosition(t->position() - Vec3(0.0f, 0.0f, kSpeed / 60.0f));
            RunFrames(1);
            if (eye.Steer(PlayerEye::Look(*Camera::main(), {rider}, board)) != 270.0f) return i;
        }
        return -1;
    };
    const int quick = firstMove(0.25f), slow = firstMove(0.75f);
    ASSERT_GE(quick, 0);
    ASSERT_GE(slow, 0);
    EXPECT_GE(quick, 15);
    EXPECT_GE(slow - quick, 29);
}

}  // namespace
}  // namespace pg::test
