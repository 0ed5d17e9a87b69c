/*
 * Drives the renderer without GL and checks what it works out on the way: camera mapping, draw
 * counts, read-backs, capsule placement and material loading. The fixture puts a RenderService
 * over NullRenderBackend into the test's engine, and objects made with GameObject::Create reach it
 * through RunFrames, Camera::Render or a direct BuildFrame. Screen, RenderSettings and the active
 * RenderTexture are global state, so a test that changes them must put them back or leave that to
 * TearDown. The material, texture and mesh tests at the end run without an engine.
 */
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

class NullRenderTest : public EngineTest {
protected:
    // The screen gets its size before the engine starts; the pixel positions expected below are
    // worked out from 540 x 1170.
    void SetUp() override {
        Screen::SetSize(540, 1170);
        RenderSettings::Reset();
        EngineTest::SetUp();
        render = engine->AddService(
            std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
    }
    // The engine goes first, so whatever it tears down still finds the screen and settings it ran
    // with.
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
        RenderSettings::Reset();
    }
    // Borrowed: AddService took the unique_ptr, so the engine owns the service.
    RenderService* render = nullptr;
};

TEST_F(NullRenderTest, WorldAndScreenMappingAreInverse) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition({1, 2, -6});
    go->transform()->SetEulerAngles({15, -20, 5});
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 50;

    // x and y are pixels, z is the distance along the camera's forward axis in world units. The
    // set takes in two opposite corners, the centre and uneven points at depths from 0.5 to 40.
    const Vec3 screens[] = {
        {0, 0, 1}, {270, 585, 5}, {540, 1170, 0.5f}, {10, 1100, 40}, {400, 30, 12}};
    for (const Vec3& s : screens) {
        Vec3 world = cam->ScreenToWorldPoint(s);
        Vec3 back = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, s.x, 1e-2f) << s.x << "," << s.y;
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-3f);
        // Viewport coordinates are the pixel over the screen size, so x = 270 gives 270 / 540 =
        // 0.5. The depth must pass through unchanged, or the way back would miss the same world
        // point.
        Vec3 v = cam->ScreenToViewportPoint(s);
        EXPECT_NEAR(v.x, s.x / 540.0f, 1e-6f);
        Vec3 w2 = cam->ViewportToWorldPoint(v);
        EXPECT_NEAR(glm::distance(w2, world), 0.0f, 1e-3f);
    }
    // The screen centre lies on the camera's forward axis; pixels grow right and up.
    Vec3 ahead = go->transform()->position() + go->transform()->forward() * 4.0f;
    // Four units straight ahead must land on half the screen, (270, 585), with the 4 coming back
    // as z, whatever the camera's position and rotation.
    Vec3 c = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(c.x, 270, 1e-2f);
    EXPECT_NEAR(c.y, 585, 1e-2f);
    EXPECT_NEAR(c.z, 4, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform()->right()).x, c.x);
    EXPECT_GT(cam->WorldToScreenPoint(ahead + go->transform()->up()).y, c.y);
    // Both directions have unit length, so a dot product of 1 means the ray through the centre
    // pixel runs along the forward axis.
    Ray ray = cam->ScreenPointToRay({270, 585, 0});
    EXPECT_NEAR(glm::dot(ray.direction, go->transform()->forward()), 1.0f, 1e-4f);
}

TEST_F(NullRenderTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    // A camera is there and enabled but has no tag, so it must not be taken as a fallback.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* go = GameObject::Create("Main");
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    // The tag stays on, so the lookup has to check the enabled state each time and not keep the
    // camera it found before.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

// Headless pictures come out in the camera's background colour, the same code path as GL.
TEST_F(NullRenderTest, ReadBackGivesTheBackgroundColourAndDrawsAreCounted) {
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.2f, 0.4f, 0.6f);
    // The mask is a bit set with one bit per layer. A is on "Player" and is drawn; B stays on the
    // layer it was created with and must add neither a colour nor a shadow draw.
    cam->cullingMask.value = 1 << Layers::NameToLayer("Player");
    GameObject::Create("Sun")->AddComponent<Light>();
    auto onPlayer = GameObject::Create("A");
    onPlayer->SetLayer(Layers::NameToLayer("Player"));
    onPlayer->AddComponent<MeshRenderer>();
    GameObject::Create("B")->AddComponent<MeshRenderer>();

    auto rt = std::make_shared<RenderTexture>(10, 6);
    cam->targetTexture = rt;
    RenderTexture::SetActive(rt);
    // totalDraws keeps adding up, so the difference singles out this one Render call.
    uint64_t before = render->totalDraws();
    cam->Render();
    EXPECT_EQ(render->totalDraws() - before, 2u);  // one colour draw, one shadow draw
    Texture tex(10, 6, TextureFormat::RGB24);
    tex.ReadPixels(Vec4(0, 0, 10, 6), 0, 0);
    // A read-back hanging over the texture's edges fills only the part inside it.
    Texture part(6, 4, TextureFormat::RGBA32);
    part.Fill(Color::Clear());
    // The 5 x 5 block placed at (3, -2) would cover x 3 to 7 and y -2 to 2. Clipped to the 6 x 4
    // texture that leaves x 3 to 5 and y 0 to 2, nine pixels; the others must keep the clear
    // colour.
    part.ReadPixels(Vec4(0, 0, 5, 5), 3, -2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            Color expected = x >= 3 && y < 3 ? tex.GetPixel(0, 0) : Color::Clear();
            // Alpha is set outright because tex is RGB24 and stores none: opaque where the
            // read-back wrote, zero where the fill remains.
            expected.a = x >= 3 && y < 3 ? 1.0f : 0.0f;
            EXPECT_EQ(part.GetPixel(x, y), expected) << x << "," << y;
        }
    }
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(tex.GetPixel(9, 5), tex.GetPixel(0, 0));
    // One step of an 8-bit channel is about 0.0039, so this tolerance accepts no value a whole
    // step off.
    EXPECT_NEAR(tex.GetPixel(3, 3).g, 0.4f, 0.003f);

    // Without a target the camera draws to the screen as part of the frame. drawCalls is 1 where
    // the total above rose by 2, since shadow draws are counted apart from it.
    cam->targetTexture = nullptr;
    RunFrames(1);
    EXPECT_EQ(render->lastFrame().cameras, 1);
    EXPECT_EQ(render->lastFrame().drawCalls, 1);
}

TEST_F(NullRenderTest, SkinnedRendererDrawsOneCapsulePerSegmentAndHides) {
    GameObject* root = GameObject::Create("Figure");
    GameObject* hips = GameObject::Create("Hips");
    hips->transform()->SetParent(root->transform());
    hips->transform()->SetLocalPosition({0, 1, 0});
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(hips->transform());
    head->transform()->SetLocalPosition({0, 0.6f, 0});
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    GameObject* camObj = GameObject::Create("Camera");
    camObj->transform()->SetPosition({0, 1, -4});
    auto* cam = camObj->AddComponent<Camera>();

    std::vector<CapsuleInstance> caps;
    skin->CollectCapsules(caps);
    // The joints stand at y = 0, 1 and 1.6. The middle capsule spans 1 to 1.6, so its half length
    // is 0.3 and its centre, the translation column of its matrix, lies at y = 1.3.
    ASSERT_EQ(caps.size(), 3u);  // root to hips, hips to head, the head's round end
    EXPECT_NEAR(caps[1].halfLength, 0.3f, 1e-5f);
    EXPECT_NEAR(caps[1].model[3].y, 1.3f, 1e-5f);

    CameraFrame frame;
    render->BuildFrame(*cam, frame);
    ASSERT_EQ(frame.items.size(), 1u);
    // The three capsules share one draw item as instances, so a figure costs a single item however
    // many segments it has.
    EXPECT_EQ(frame.items[0].instanceCount, 3u);
    skin->SetVisible(false);
    // The same frame is passed in again with the earlier item still in it, so this also checks
    // that BuildFrame starts by emptying the list.
    render->BuildFrame(*cam, frame);
    EXPECT_TRUE(frame.items.empty());
}

TEST_F(NullRenderTest, SharedMaterialsLoadByNameAndBrokenOnesSayWhy) {
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": "Sky", "components": [
        {"type": "SceneRenderSettings", "fields": {"skybox": "Sky"}},
        {"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": "Ball"}}]},
        {"id": 2, "name": "Ball 2", "components": [
        {"type": "MeshRenderer", "fields": {"material": "Ball"}}]}]})");
    ASSERT_TRUE(scene);
    auto renderers = engine->FindObjectsOfType<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    // Pointers are compared, not contents: both objects name "Ball" and must get one shared
    // material, not two equal ones.
    EXPECT_EQ(renderers[0]->sharedMaterial(), renderers[1]->sharedMaterial());
    EXPECT_EQ(renderers[0]->sharedMaterial()->name, "Ball");
    ASSERT_TRUE(RenderSettings::skybox);
    EXPECT_EQ(RenderSettings::skybox->shader, ShaderKind::Sky);

    // A material that can't be found fails the whole scene: the result is null, and the error
    // names the file, the field's path and the missing material.
    Scene* bad =
        engine->scenes().LoadSceneText("bad.json", R"({"objects": [{"id": 1, "components": [
        {"type": "MeshRenderer", "fields": {"material": "NoSuchMaterial"}}]}]})");
    EXPECT_EQ(bad, nullptr);
    ASSERT_FALSE(engine->scenes().lastErrors().empty());
    const std::string& e = engine->scenes().lastErrors()[0];
    EXPECT_NE(e.find("bad.json"), std::string::npos) << e;
    EXPECT_NE(e.find("/material"), std::string::npos) << e;
    EXPECT_NE(e.find("NoSuchMaterial"), std::string::npos) << e;

    Material m;
    std::string error;
    // A number stands where a colour belongs. The error gives the path inside the JSON, while the
    // unknown shader below is reported by its value.
    EXPECT_FALSE(Material::FromJson(Json::parse(R"({"colors": {"_Color": 3}})"), m, error));
    EXPECT_NE(error.find("/colors/_Color"), std::string::npos) << error;
    EXPECT_FALSE(Material::FromJson(Json::parse(R"({"shader": "Glass"})"), m, error));
    EXPECT_NE(error.find("Glass"), std::string::npos) << error;
}

TEST(MaterialTest, PropertiesOffsetsAndInstances) {
    Material m(ShaderKind::Water, "Water");
    EXPECT_EQ(m.GetColor("_WaterColor"), Color::White());  // unset reads white
    m.SetColor("_WaterColor", Color(0, 0.3f, 0.5f));
    m.mainTextureOffset = {0, 2};
    m.mainTextureScale = {2, 4};
    // The copy carries the scale along but holds its own colours, so painting it red leaves m as
    // it was.
    Material copy(m);
    copy.SetColor("_WaterColor", Color::Red());
    EXPECT_EQ(m.GetColor("_WaterColor"), Color(0, 0.3f, 0.5f));
    EXPECT_EQ(copy.mainTextureScale, Vec2(2, 4));
    EXPECT_TRUE(m.HasProperty("_WaterColor"));
    EXPECT_FALSE(m.HasProperty("_Color1"));
}

TEST(TextureTest, HalvedAveragesEach2x2AndRepeatsAnOddEdge) {
    // 3 x 1, one channel: the odd column pairs with itself, the single row with itself.
    Texture odd(3, 1, TextureFormat::Alpha8);
    // A width of 3 halves to 1, so columns 0 and 1 are averaged and the 200 stays out of the sum.
    // Truncating 62 / 4 would give 15.
    odd.pixels() = {10, 21, 200};
    auto half = odd.Halved();
    ASSERT_EQ(half->width(), 1);
    ASSERT_EQ(half->height(), 1);
    EXPECT_EQ(half->pixels()[0], 16);  // (10 + 21 + 10 + 21 + 2) / 4: rounded, not truncated

    // 2 x 2 RGBA down to 1 x 1, each channel on its own; a 1 x 1 stays 1 x 1.
    Texture quad(2, 2, TextureFormat::RGBA32);
    // Red, blue and alpha each add up to 510, and (510 + 2) / 4 = 128. Colour isn't weighted by
    // alpha: the two transparent pixels count in full.
    quad.pixels() = {255, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0};
    auto mean = quad.Halved();
    EXPECT_EQ(mean->pixels(), (std::vector<uint8_t>{128, 0, 128, 128}));
    auto same = mean->Halved();
    EXPECT_EQ(same->pixels(), mean->pixels());
    EXPECT_EQ(same->format(), TextureFormat::RGBA32);
}

TEST(MeshTest, PrimitivesFaceOutward) {
    // The camera-facing side of every primitive must wind counter-clockwise on screen: with the
    // world's left-handed axes, an outward face's right-handed cross product points inward.
    for (MeshKind kind : {MeshKind::Cube, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                          MeshKind::Plane, MeshKind::Quad}) {
        const Mesh& mesh = Mesh::Builtin(kind);
        ASSERT_FALSE(mesh.indices.empty());
        int wrong = 0;
        // Three indices make a triangle. Adding 2 to i, instead of subtracting from the unsigned
        // size, keeps the bound from wrapping on a short list.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& c = mesh.vertices[mesh.indices[i + 2]];
            // The first corner's normal stands for the outward side. A triangle with no area has a
            // zero cross product and passes.
            if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal) >
                1e-7f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << mesh.name;
        // Heights are fixed too: a plane is flat, the cube, sphere and quad are 1 high, the
        // capsule and cylinder 2.
        EXPECT_NEAR(mesh.boundsMax.y - mesh.boundsMin.y,
                    kind == MeshKind::Plane ? 0.0f
                    : kind == MeshKind::Cube || kind == MeshKind::Sphere || kind == MeshKind::Quad
                        ? 1.0f
                        : 2.0f,
                    1e-4f)
            << mesh.name;
    }
}

}  // namespace
}  // namespace pg::test
