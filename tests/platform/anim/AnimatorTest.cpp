/*
 * Checks animation by running a known number of frames with a chosen step and comparing the result
 * with values worked out from the keys. An Animator plays the states of a controller parsed from
 * JSON, while a ClipPlayer plays single clips by name. Tracks write transform properties, a
 * child's active flag or a component's reflected fields, and events call its methods; AnimProbe is
 * the receiving end for both. Parse errors come back as a list of messages, which the tests
 * compare or turn into failures.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

// A receiver for animation events and a target for field tracks.
class AnimProbe : public Component {
    PG_COMPONENT(AnimProbe)
public:
    float alpha = 0.0f;
    Color tint;
    Vec2 size{0.0f};
    std::vector<std::string> calls;

    // These names are what the JSON resolves against: "AnimProbe.alpha" finds the field and an
    // event's "Hit" finds the method. A track for a field not listed here is rejected by the
    // loader, as the "beta" case shows.
    static void Reflect(Reflector<AnimProbe>& r) {
        r.Field("alpha", &AnimProbe::alpha);
        r.Field("tint", &AnimProbe::tint);
        r.Field("size", &AnimProbe::size);
        r.Method("Hit", &AnimProbe::Hit);
        r.Method("Say", &AnimProbe::Say);
    }
    // The frame number lets a test see in which frame an event fired, not just that it did.
    void Hit() { calls.push_back("Hit@" + std::to_string(Time::frameCount())); }
    void Say(const std::string& word) { calls.push_back(word); }
};

// Show gives no length, so it ends with its last key at 1 s. Idle has no tracks and leaves the
// object alone until a test plays something. Spin runs its 0.5 s clip at double speed, so a pass
// takes 0.25 s of frame time.
const char* kShowController = R"({
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1}},
    {"name": "Show", "clip": {
      "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]]},
        {"path": "Panel", "property": "active", "keys": [[0, false], [0.5, true]]},
        {"path": "Panel", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 0, 90]]]},
        {"property": "AnimProbe.alpha", "keys": [[0, 0], [0.5, 1]]},
        {"property": "AnimProbe.tint", "keys": [[0, "#000000"], [1, [1, 0.5, 0, 1]]]},
        {"property": "AnimProbe.size", "keys": [[0, [0, 0]], [1, [200, 100]]]}
      ],
      "events": [{"time": 0.5, "method": "Hit"}]}},
    {"name": "Spin", "speed": 2, "clip": {"loop": true, "length": 0.5,
      "events": [{"time": 0.25, "method": "Say", "arg": "turn"}]}}
  ]
})";

class AnimatorTest : public test::EngineTest {
protected:
    // The type is registered before any controller or scene names it; an unregistered name is a
    // load error, as with "Nope" below.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterType<AnimProbe>();
    }
    AnimatorControllerRef Controller(const std::string& text) {
        std::vector<std::string> errors;
        auto c = AnimatorController::Parse("animations/test.json", text, errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e;
        return c;
    }
    // An animated object with a child "Panel" and a probe.
    Animator* MakeAnimated(const char* name = "Star") {
        // Child and probe exist before the controller arrives, so its paths and fields have
        // something to point at. `probe` follows the latest call: after "Scaled" and "Real" are
        // made it is the one on "Real".
        GameObject* go = GameObject::Create(name);
        GameObject* panel = GameObject::Create("Panel");
        panel->transform()->SetParent(go->transform(), false);
        probe = go->AddComponent<AnimProbe>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(Controller(kShowController));
        return a;
    }
    AnimProbe* probe = nullptr;
};

TEST_F(AnimatorTest, StateKeysInterpolateAndEventFiresOnceAtItsTime) {
    Animator* a = MakeAnimated();
    EXPECT_EQ(a->currentState(), "Idle");
    a->Play("Show");
    Transform* root = a->transform();
    GameObject* panel = root->Find("Panel")->gameObject();

    // Alpha's keys end at 0.5, so it stands at 0.375 / 0.5 = 0.75, while green climbs to 0.5 over
    // a full second and stands at 0.1875. The active flag does not blend: it stays false until its
    // next key is reached.
    RunFrames(3, 0.125f);  // t = 0.375
    EXPECT_NEAR(root->localPosition().x, 3.75f, 1e-4f);
    EXPECT_NEAR(probe->alpha, 0.75f, 1e-4f);
    EXPECT_NEAR(probe->tint.g, 0.1875f, 1e-4f);
    EXPECT_NEAR(probe->size.x, 75.0f, 1e-3f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(probe->calls.empty());

    RunFrames(1, 0.125f);  // t = 0.5: the event and the step to active
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit@4"}));
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);

    // Not looping: holds the last key and never fires again.
    RunFrames(12, 0.125f);
    // Twelve more steps would bring the time to 2.0, but a clip that does not loop stops at its
    // length, and normalizedTime stays at 1.
    EXPECT_NEAR(root->localPosition().x, 10.0f, 1e-5f);
    EXPECT_NEAR(panel->transform()->localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(probe->alpha, 1.0f);
    EXPECT_EQ(probe->tint, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(probe->calls.size(), 1u);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 1.0f);

    // Playing the state again starts it over, event included.
    a->Play("Show");
    RunFrames(1, 0.125f);
    EXPECT_NEAR(root->localPosition().x, 1.25f, 1e-4f);
    RunFrames(3, 0.125f);
    EXPECT_EQ(probe->calls.size(), 2u);
}

TEST_F(AnimatorTest, EventsFireWhenAFrameStepsOverThemAndOncePerLoopPass) {
    Animator* a = MakeAnimated();
    a->Play("Show");
    RunFrames(1, 0.3f);
    EXPECT_TRUE(probe->calls.empty());
    RunFrames(1, 0.3f);  // 0.3 -> 0.6 passes 0.5
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit@2"}));

    // Spin: 0.5 s loop at state speed 2, event at 0.25 -> one call per 0.25 s of frame time.
    probe->calls.clear();
    a->Play("Spin");
    // Advance moves this animator directly, without an engine frame. The event falls at 0.25,
    // 0.75, 1.25 and 1.75 s of clip time, hence four calls from a single step. For a looping clip
    // normalizedTime counts the passes and does not wrap at 1.
    a->Advance(1.0f);  // two seconds of clip time: four passes
    EXPECT_EQ(probe->calls, (std::vector<std::string>(4, "turn")));
    EXPECT_NEAR(a->normalizedTime(), 4.0f, 1e-5f);
}

TEST_F(AnimatorTest, UnscaledControllerRunsAtTimeScaleZeroWhileNormalStandsStill) {
    Animator* scaled = MakeAnimated("Scaled");
    Animator* real = MakeAnimated("Real");
    real->updateMode = Animator::UpdateMode::UnscaledTime;
    scaled->Play("Show");
    real->Play("Show");
    Time::SetTimeScale(0.0f);
    // Four frames are 0.5 s of real time, half the way to x = 10, but no time at all on the scaled
    // clock.
    RunFrames(4, 0.125f);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(real->transform()->localPosition().x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(scaled->transform()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(scaled->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    Animator* a = MakeAnimated();
    a->Play("Show");
    RunFrames(2, 0.125f);
    a->Play("Nope");
    EXPECT_TRUE(log->ContainsSubstring("Animator on 'Star': no state named \"Nope\""));
    EXPECT_EQ(a->currentState(), "Show");
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-5f);

    // Without a controller the same call is a log line too.
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->Play("Show");
    EXPECT_TRUE(log->ContainsSubstring("Animator on 'Bare': cannot play \"Show\""));
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
    GameObject* go = GameObject::Create("Lonely");
    auto* a = go->AddComponent<Animator>();
    a->SetController(Controller(R"({"states": [{"name": "S", "clip": {"loop": true,
        "length": 0.25, "events": [{"time": 0.1, "method": "Missing"}]}}]})"));
    // With no default state named, the first state starts by itself. Ten frames are 1.25 s, five
    // passes of the 0.25 s loop, so the event comes up five times but may be logged only once.
    RunFrames(10, 0.125f);
    int reports = 0;
    for (const auto& line : log->Lines())
        reports += line.find("event Missing") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

struct BadController {
    const char* text;
    const char* expected;
};

TEST_F(AnimatorTest, LoaderErrorsNameFilePointerAndProblem) {
    // The pointers go down to the exact part at fault: keys/1/0 is the second key's time, keys/0/1
    // the first key's value.
    const BadController cases[] = {
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localScale",
            "keys": [[0.5, [1, 1, 1]], [0.2, [2, 2, 2]]]}]}}]})",
         "animations/test.json: /states/0/clip/tracks/0/keys/1/0: key times must increase"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "localPosition",
            "keys": [[0, 3]]}]}}]})",
         "animations/test.json: /states/0/clip/tracks/0/keys/0/1: expected [x, y, z], got"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "colour",
            "keys": [[0, 1]]}]}}]})",
         "animations/test.json: /states/0/clip/tracks/0/property: unknown property \"colour\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "Nope.alpha",
            "keys": [[0, 1]]}]}}]})",
         "animations/test.json: /states/0/clip/tracks/0/property: unknown component type \"Nope\""},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "AnimProbe.beta",
            "keys": [[0, 1]]}]}}]})",
         "/states/0/clip/tracks/0/property: AnimProbe has no field \"beta\""},
        {R"({"states": [{"name": "A", "clip": {"lenght": 1}}]})",
         "animations/test.json: /states/0/clip/lenght: unknown clip field"},
        {R"({"states": [{"name": "A", "clip": {"length": 0.5,
            "events": [{"time": 0.75, "method": "Hit"}]}}]})",
         "animations/test.json: /states/0/clip/length: length 0.500000 is shorter"},
        {R"({"states": [{"name": "A", "clip": {}}, {"name": "A", "clip": {}}]})",
         "animations/test.json: /states/1/name: a second state named \"A\""},
        {R"({"defaultState": "B", "states": [{"name": "A", "clip": {}}]})",
         "animations/test.json: /defaultState: no state named \"B\""},
        {R"({"states": [{"name": "A", "clip": "animations/none.clip.json"}]})",
         "animations/test.json: /states/0/clip: clip animations/none.clip.json: : cannot be read"},
        {R"({"states": [)", "animations/test.json: /states/0: parse error"},
        {R"({"states": []})", "animations/test.json: /states: a controller needs"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        auto controller = AnimatorController::Parse("animations/test.json", c.text, errors);
        EXPECT_FALSE(controller) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        // Only the first error is compared, and the expected text may stand anywhere in it, which
        // lets the "beta" case leave out the file name.
        EXPECT_EQ(errors.front().rfind(c.expected, 0) == 0 ||
                      errors.front().find(c.expected) != std::string::npos,
                  true)
            << "got: " << errors.front() << "\nwanted: " << c.expected;
    }
}

TEST_F(AnimatorTest, SceneDataNamesControllerAndReportsItsErrors) {
    Scene* scene = LoadScene(R"({"objects": [
        {"id": 1, "name": "Toast", "components": [
          {"type": "AnimProbe"},
          {"type": "Animator", "fields": {"updateMode": "UnscaledTime", "controller":
            {"states": [{"name": "Pop", "clip": {"tracks": [
              {"property": "AnimProbe.alpha", "keys": [[0, 0], [1, 1]]}]}}]}}}]}]})");
    ASSERT_TRUE(scene);
    auto* a = FindObjectOfType<Animator>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->updateMode, Animator::UpdateMode::UnscaledTime);
    // The controller is written inline in the scene and names no default, so its first state is
    // playing as soon as the scene is loaded.
    EXPECT_EQ(a->currentState(), "Pop");
    RunFrames(2, 0.25f);
    EXPECT_NEAR(a->GetComponent<AnimProbe>()->alpha, 0.5f, 1e-5f);

    Scene* broken =
        engine->scenes().LoadSceneText("broken.json",
                                       R"({"objects": [{"id": 1, "name": "B", "components": [
            {"type": "Animator", "fields": {"controller": "animations/missing.json"}}]}]})",
                                       LoadSceneMode::Additive);
    // One controller that cannot be read fails the whole scene. The message joins the place in the
    // scene data to the controller's own error.
    EXPECT_FALSE(broken);
    ASSERT_FALSE(engine->scenes().lastErrors().empty());
    EXPECT_EQ(engine->scenes().lastErrors().front(),
              "broken.json: /objects/0/components/0/fields/controller: controller "
              "animations/missing.json: : cannot be read");
}

TEST_F(AnimatorTest, ClipPlayerPlaysByNameWithTimeSpeedAndStop) {
    std::vector<std::string> errors;
    auto slide = AnimationClip::Parse("animations/slide.clip.json", R"({"loop": true, "tracks": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0]], [2, [4, 0, 0]]]}]})",
                                      errors);
    auto drop = AnimationClip::Parse("animations/drop.clip.json", R"({"tracks": [
        {"property": "localScale", "keys": [[0, [1, 1, 1]], [0.5, [0, 0, 0]]]}]})",
                                     errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The clip text gives no name, so it comes from the file name without its folder and
    // ".clip.json".
    EXPECT_EQ(slide->name, "slide");

    GameObject* go = GameObject::Create("Saw");
    auto* player = go->AddComponent<ClipPlayer>();
    EXPECT_FALSE(player->IsPlaying());  // no clip: nothing plays automatically
    player->clip = slide;
    player->AddClip(slide, slide->name);
    EXPECT_TRUE(player->Play("slide"));
    EXPECT_FLOAT_EQ(player->length(), 2.0f);

    player->SetTime(player->length() * 0.5f);
    player->SetSpeed(2.0f);
    // At speed 2 a frame of 0.25 s adds 0.5 s, and 1.5 s into a 2 s slide to x = 4 is x = 3. The
    // next two frames add 1.0 s, and 2.5 wraps to 0.5, where x is 1.
    RunFrames(1, 0.25f);  // 1.0 + 0.5
    EXPECT_NEAR(go->transform()->localPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(player->time(), 1.5f, 1e-5f);
    RunFrames(2, 0.25f);  // wraps to 0.5
    EXPECT_NEAR(go->transform()->localPosition().x, 1.0f, 1e-4f);

    player->SetSpeed(0.0f);  // paused in place
    RunFrames(2, 0.25f);
    EXPECT_NEAR(go->transform()->localPosition().x, 1.0f, 1e-4f);
    // Speed 0 holds the clip where it is but still counts as playing, whereas Stop ends it and
    // rewinds to 0.
    EXPECT_TRUE(player->IsPlaying());

    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->time(), 0.0f);

    // A clip that does not loop ends, holding its last key.
    player->AddClip(drop, "drop");
    // The speed of 0 set above must not carry over to this clip, or its 0.5 s would not run out
    // within the four frames.
    EXPECT_TRUE(player->Play("drop"));
    EXPECT_FALSE(player->IsPlaying("slide"));
    RunFrames(4, 0.25f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.0f);
    EXPECT_FALSE(player->Play("nothing"));
    EXPECT_TRUE(log->ContainsSubstring("ClipPlayer on 'Saw': no clip named \"nothing\""));
}

TEST_F(AnimatorTest, ClipPlayerPlaysAutomaticallyWhenEnabled) {
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": "Fan", "components": [
        {"type": "ClipPlayer", "fields": {"clip": {"name": "spin", "loop": true, "tracks": [
          {"property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}}}]}]})");
    ASSERT_TRUE(scene);
    auto* player = FindObjectOfType<ClipPlayer>();
    // Checked before any frame has run and without a call to Play: a clip set in the scene data
    // starts during the load.
    EXPECT_TRUE(player->IsPlaying("spin"));
    RunFrames(2, 0.25f);
    EXPECT_NEAR(player->transform()->localEulerAngles().y, 45.0f, 1e-3f);
}

}  // namespace
}  // namespace pg
