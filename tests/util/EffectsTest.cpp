/*
 * Checks small visual and timing components by loading a JSON scene, running a set number of
 * frames and reading the result back from the sprite, material, transform or animator. Loads are
 * asserted first, because the lookups that follow dereference what they find by name. Time drives
 * most expectations, so frame count and frame length belong together: a test that passes 0.02
 * advances whole physics steps, while the others use the default frame length. Several checks
 * compare a component's field with the material that is actually drawn, since the two can drift
 * apart.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"
#include "util/ColorLerp.h"
#include "util/ContinuousRotate.h"
#include "util/PlayAnimationOnStart.h"
#include "util/ScrollMaterial.h"
#include "util/SelfDestruct.h"
#include "util/SetMaterialTiling.h"

namespace pg {
namespace {

class EffectsTest : public test::EngineTest {};

// Compares channel by channel without clamping, so an expected alpha of 1.1 is a real requirement
// and not rounding slack.
void ExpectColor(const Color& c, const Color& want) {
    EXPECT_NEAR(c.r, want.r, 1e-5f);
    EXPECT_NEAR(c.g, want.g, 1e-5f);
    EXPECT_NEAR(c.b, want.b, 1e-5f);
    EXPECT_NEAR(c.a, want.a, 1e-5f);
}

// The flash adds 0.2 times colorAmount to each channel, alpha included: 0.5 + 0.2 * 0.5 = 0.6, and
// alpha goes 1 to 1.1.
TEST_F(EffectsTest, ColorLerpBrightensTheSpritesOwnColourByTheFlash) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Star", "components": [
      {"type": "SpriteRenderer", "id": "sprite", "fields": {"color": [0.5, 0.5, 0.5, 1]}},
      {"type": "ColorLerp", "id": "lerp", "fields": {"sprite": {"ref": "sprite"}, "colorAmount": 0.5}}]}]})"));
    GameObject* star = GameObject::Find("Star");
    auto* sprite = star->GetComponent<SpriteRenderer>();
    auto* lerp = star->GetComponent<ColorLerp>();
    RunFrames(1);
    ExpectColor(sprite->color(), {0.6f, 0.6f, 0.6f, 1.1f});
    ExpectColor(sprite->sharedMaterial()->color(), {0.6f, 0.6f, 0.6f, 1.1f});
    // From the colour taken at the start, not from the last flash.
    lerp->colorAmount = 0.0f;
    RunFrames(1);
    ExpectColor(sprite->color(), {0.5f, 0.5f, 0.5f, 1.0f});
    // Three frames at full flash must still give 0.5 + 0.2 = 0.7. Adding to the current colour
    // each frame would have reached 1.1.
    lerp->colorAmount = 1.0f;
    RunFrames(3);
    ExpectColor(sprite->color(), {0.7f, 0.7f, 0.7f, 1.2f});
}

TEST_F(EffectsTest, SpriteTintsStayWithTheirOwnSprite) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "A", "components": [{"type": "SpriteRenderer", "fields": {"color": [1, 0, 0, 1]}}]},
      {"id": 2, "name": "B", "components": [{"type": "SpriteRenderer", "fields": {"color": [0, 0, 1, 1]}}]}]})"));
    auto* a = GameObject::Find("A")->GetComponent<SpriteRenderer>();
    auto* b = GameObject::Find("B")->GetComponent<SpriteRenderer>();
    // The copy is tinted green after cloning; A staying red shows that Instantiate did not leave
    // the two sharing one tinted material.
    GameObject* copy = Object::Instantiate(a->gameObject());
    copy->GetComponent<SpriteRenderer>()->SetColor({0, 1, 0, 1});
    ExpectColor(a->sharedMaterial()->color(), {1, 0, 0, 1});
    ExpectColor(b->sharedMaterial()->color(), {0, 0, 1, 1});
    EXPECT_EQ(a->sharedMaterial()->shader, ShaderKind::Unlit);
    EXPECT_EQ(a->meshKind, MeshKind::Quad);

    // A colour track writes the field; the drawn material follows within the frame.
    auto* player = b->gameObject()->AddComponent<ClipPlayer>();
    std::vector<std::string> errors;
    player->clip = AnimationClip::Parse("animations/tint.json", R"({"tracks": [
        {"property": "SpriteRenderer.color", "keys": [[0, [0, 0, 1, 1]], [1, [1, 1, 1, 1]]]}]})",
                                        errors);
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // Starting halfway puts red near 0.5 after one frame. The 0.4 bound below therefore also
    // requires PlayClip to continue from the time set here instead of rewinding to 0.
    player->SetTime(0.5f);
    player->PlayClip();
    RunFrames(1);
    EXPECT_NEAR(b->sharedMaterial()->color().r, b->color().r, 1e-6f);
    EXPECT_GT(b->sharedMaterial()->color().r, 0.4f);
}

TEST_F(EffectsTest, ScrollAndTilingDriveTheMainTexture) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Road", "scale": [20, 1, 40], "components": [
        {"type": "MeshRenderer", "id": "mr", "fields": {"mesh": "Plane", "material": "Ground"}},
        {"type": "ScrollMaterial", "fields": {"material": "Ground", "scrollSpeed": 0.5}},
        {"type": "SetMaterialTiling", "id": "tiling", "fields": {"material": "Ground", "tilingScaleMultiplier": [10, 10]}}]}]})"));
    GameObject* road = GameObject::Find("Road");
    Material* shared = road->GetComponent<MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(shared, road->GetComponent<ScrollMaterial>()->material.get())
        << "one shared material";
    // Tiling is the object's x and z scale divided by the multiplier: 20 / 10 = 2 and 40 / 10 = 4.
    // It is already in place after the load, before a frame has run.
    EXPECT_FLOAT_EQ(shared->mainTextureScale.x, 2.0f);
    EXPECT_FLOAT_EQ(shared->mainTextureScale.y, 4.0f);
    road->transform()->SetLocalScale({30, 1, 10});
    // The new scale is picked up through this explicit call, as no frame runs in between: 30 / 10
    // = 3 and 10 / 10 = 1.
    road->GetComponent<SetMaterialTiling>()->UpdateTiling();
    EXPECT_FLOAT_EQ(shared->mainTextureScale.x, 3.0f);
    EXPECT_FLOAT_EQ(shared->mainTextureScale.y, 1.0f);

    RunFrames(200, 0.02f);  // 4 seconds of fixed steps of 0.02
    EXPECT_NEAR(Time::time(), 4.0, 1e-3);
    EXPECT_FLOAT_EQ(shared->mainTextureOffset.x, 0.0f);
    // 4 s at 0.5 a second gives 2.0, so the offset keeps growing and is not wrapped into 0 to 1.
    EXPECT_NEAR(shared->mainTextureOffset.y, 2.0f, 1e-3f);
}

TEST_F(EffectsTest, ContinuousRotateTurnsByItsAngleEachPhysicsStep) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Coin", "components": [
      {"type": "ContinuousRotate"}]}]})"));
    // The frame length equals the physics step, so frames and steps match one to one. The scene
    // sets no fields, which makes one degree about y the default being tested.
    RunFrames(30, 0.02f);  // 30 steps of one degree
    EXPECT_NEAR(GameObject::Find("Coin")->transform()->localEulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(EffectsTest, SelfDestructRemovesAfterItsScaledTime) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Now", "components": [{"type": "SelfDestruct", "fields": {"time": 0}}]},
      {"id": 2, "name": "Later", "components": [{"type": "SelfDestruct", "fields": {"time": 0.5}}]}]})"));
    RunFrames(1);
    EXPECT_EQ(GameObject::Find("Now"), nullptr) << "at the end of the first frame";
    // Set after the first frame, so Later has already lived one frame at full speed; that small
    // extra still leaves it under 0.5 s after the next 50.
    Time::SetTimeScale(0.5f);
    RunFrames(50);  // 0.83 s of wall clock, 0.42 s scaled
    EXPECT_NE(GameObject::Find("Later"), nullptr);
    // Twelve more frames add 0.1 s of scaled time, taking 0.42 s past the 0.5 s limit.
    RunFrames(12);
    EXPECT_EQ(GameObject::Find("Later"), nullptr);
}

TEST_F(EffectsTest, PlayAnimationOnStartPlaysTheNamedState) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Prompt", "components": [
      {"type": "Animator", "id": "a", "fields": {"controller": "animations/level/TutorialPrompt.json"}},
      {"type": "PlayAnimationOnStart", "fields": {"animator": {"ref": "a"}, "animationName": "Hide"}}]}]})"));
    RunFrames(1);
    EXPECT_EQ(GameObject::Find("Prompt")->GetComponent<Animator>()->currentState(), "Hide");
}

}  // namespace
}  // namespace pg
