#include <gtest/gtest.h>

#include "platform/render/GlTestFixture.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiDrawSource.h"

namespace pg::test {
namespace {

::testing::AssertionResult Reddish(const Color& c) {
    // Lighting scales the red by the angle of the surface and adds other terms, so this asks for a
    // dominant channel and no exact shade.
    if (c.r > 0.45f && c.g < 0.25f && c.b < 0.25f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << c.r << ", " << c.g << ", " << c.b << ") is not red";
}

TEST_F(GlRenderTest, LitRedCubeBeforeSolidBlue) {
    AddCamera(Color::Blue());
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({40, 20, 0});
    sun->AddComponent<Light>();
    auto red = std::make_shared<Material>(ShaderKind::Standard, "Red");
    red->SetColor(Color::Red());
    AddCube({0, 0, 0}, red);
    RunFrames(1);

    auto shot = ReadScreen();
    // The camera looks straight at the cube at the origin, so the middle pixel hits it, while the
    // two opposite corners below miss it and show the background.
    EXPECT_TRUE(Reddish(shot->GetPixel(Screen::width() / 2, Screen::height() / 2)));
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), Color::Blue()));
    EXPECT_TRUE(Near(shot->GetPixel(Screen::width() - 2, Screen::height() - 2), Color::Blue()));
    EXPECT_GE(render->lastFrame().drawCalls, 1);
    EXPECT_GE(render->lastFrame().shadowDraws, 1);
}

// The pose picture: a camera that sees only "Player", drawn once into a render texture and
// read back into a texture a sprite can show.
TEST_F(GlRenderTest, CullingMaskIntoRenderTextureAndReadBack) {
    Camera* cam = AddCamera(Color::Blue());
    cam->SetEnabled(false);  // drawn on demand only
    cam->cullingMask.value = 1 << Layers::NameToLayer("Player");
    AddCube({-0.8f, 0, 0}, Unlit(Color::Red()), Layers::NameToLayer("Player"));
    AddCube({0.8f, 0, 0}, Unlit(Color::Green()), Layers::NameToLayer("Default"));

    auto rt = std::make_shared<RenderTexture>(80, 40, 24);
    cam->targetTexture = rt;
    // Reading back takes its pixels from the active render texture, so this has to be set before
    // ReadPixels below.
    RenderTexture::SetActive(rt);
    cam->Render();
    Texture picture(80, 40, TextureFormat::RGB24, false);
    picture.ReadPixels(Vec4(0, 0, 80, 40), 0, 0);
    picture.Apply();
    // The camera and the active slot let go of the render texture before the last reference is
    // dropped. The checks below run on the pixels that the picture has copied.
    cam->targetTexture = nullptr;
    RenderTexture::SetActive(nullptr);
    rt.reset();

    // The camera at z = -3 with a 60 degree view puts x = +-0.8 at about a quarter in from
    // each side of this 2:1 picture.
    EXPECT_TRUE(Near(picture.GetPixel(24, 20), Color::Red()));
    // Where the green cube would show if the mask let it through. The near face of a unit cube at
    // x = 0.8 lies 2.5 in front of the camera and covers columns 44 to 58, so column 56 would hit
    // it.
    EXPECT_TRUE(Near(picture.GetPixel(56, 20), Color::Blue()));
    EXPECT_TRUE(Near(picture.GetPixel(2, 2), Color::Blue()));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_LT(picture.GetPixel(x, y).g, 0.5f) << x << "," << y;
    // The picture lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // sprite is declared later and is destroyed first.
    auto sprite = Sprite::Create(std::shared_ptr<Texture>(&picture, [](Texture*) {}),
                                 Vec4(0, 0, 80, 40), {0, 0});
    EXPECT_EQ(sprite->rect.z, 80.0f);
}

TEST_F(GlRenderTest, MaterialInstanceRecoloursOneRendererOnly) {
    AddCamera(Color::Black());
    auto shared = Unlit(Color::Red());
    MeshRenderer* left = AddCube({-0.8f, 0, 0}, shared);
    MeshRenderer* right = AddCube({0.8f, 0, 0}, shared);
    // Asking for material() gives the left renderer a copy of its own, and the colour goes to that
    // copy. The right renderer still points at the shared one, which stays red.
    left->material()->SetColor(Color::Green());
    RunFrames(1);

    auto shot = ReadScreen();
    int y = Screen::height() / 2;
    // Sample points are fractions of the width, so they hold when the drawable is larger than the
    // window asked for.
    EXPECT_TRUE(Near(shot->GetPixel(Screen::width() * 3 / 10, y), Color::Green()));
    EXPECT_TRUE(Near(shot->GetPixel(Screen::width() * 7 / 10, y), Color::Red()));
    EXPECT_EQ(right->sharedMaterial(), shared.get());
    EXPECT_EQ(shared->color(), Color::Red());
    EXPECT_EQ(left->sharedMaterial()->name, "Flat (Instance)");
}

TEST_F(GlRenderTest, SkyGradientRunsFromHorizonToZenith) {
    Camera* cam = AddCamera(Color::Black());
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = std::make_shared<Material>(ShaderKind::Sky, "Sky");
    sky->SetColor("_Color1", Color(0, 0, 1));
    sky->SetColor("_Color2", Color(1, 1, 1));
    RenderSettings::skybox = sky;
    // With a 60 degree view pitched up by 30, the bottom row looks at the horizon and the top row
    // 60 degrees above it.
    cam->transform()->SetEulerAngles({-30, 0, 0});  // look up: the top is deep blue
    RunFrames(1);
    auto shot = ReadScreen();
    Color top = shot->GetPixel(Screen::width() / 2, Screen::height() - 2);
    Color low = shot->GetPixel(Screen::width() / 2, 1);
    // Both sky colours have full blue and differ in red and green, so less red at the top means a
    // deeper blue there.
    EXPECT_LT(top.r, low.r);
    EXPECT_GT(top.b, 0.8f);
}

// Hands the frame a pointer to its own list, not a copy, so the object has to stay alive for as
// long as it is registered.
class OneList : public UiDrawSource {
public:
    void CollectUi(std::vector<const UiDrawList*>& out) override { out.push_back(&list); }
    UiDrawList list;
};

// UI draws over the cameras with alpha blending; a texture uploads once per revision.
TEST_F(GlRenderTest, UiListsBlendOverTheSceneAndUploadOncePerRevision) {
    AddCamera(Color::Black());
    auto tex = std::make_shared<Texture>(2, 2);
    tex->Fill(Color::White());
    OneList ui;
    UiDrawSource::Register(&ui);
    float w = float(Screen::width()), h = float(Screen::height());
    // Covers the left half only. Half-transparent red over black gives 0.5 red, and the right half
    // stays black.
    ui.list.AddRect({0, 0}, {w / 2, h}, Color(1, 0, 0, 0.5f), tex.get());
    RunFrames(1);
    EXPECT_EQ(render->lastFrame().textureUploads, 1);
    EXPECT_EQ(render->lastFrame().uiDraws, 1);
    auto shot = ReadScreen();
    EXPECT_TRUE(Near(shot->GetPixel(2, 2), Color(0.5f, 0, 0), 0.03f));
    EXPECT_TRUE(Near(shot->GetPixel(int(w) - 2, 2), Color::Black()));

    RunFrames(1);
    EXPECT_EQ(render->lastFrame().textureUploads, 0);
    // The write and the Apply together make a new revision, so the next frame uploads once more,
    // after a frame that uploaded nothing.
    tex->SetPixel(0, 0, Color::Blue());
    tex->Apply();
    RunFrames(1);
    EXPECT_EQ(render->lastFrame().textureUploads, 1);
    // The source is a local object, so it has to leave the registry before the test returns.
    UiDrawSource::Unregister(&ui);
}

// Below scale 1 the scene draws into a target that share of the screen, stretched over it;
// the UI over it is drawn at the screen's resolution, so a one-pixel pattern (a glyph's
// edges) comes out as it does at scale 1.
TEST_F(GlRenderTest, AHalfScaleSceneUnderUiAsSharpAsAtWholeScale) {
    AddCamera(Color::Black());
    AddCube({0, 0, 0}, Unlit(Color::Red()));
    auto glyph = std::make_shared<Texture>(8, 8);
    glyph->filterLinear = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            glyph->SetPixel(x, y, (x + y) % 2 ? Color::White() : Color(0, 0, 1, 1));
    glyph->Apply();
    OneList ui;
    UiDrawSource::Register(&ui);
    ui.list.AddRect({4, 4}, {12, 12}, Color::White(), glyph.get());

    RunFrames(1);
    EXPECT_EQ(render->sceneTarget(), nullptr);
    auto whole = ReadScreen();
    render->renderScale().SetFixed(0.5f);
    RunFrames(1);
    ASSERT_NE(render->sceneTarget(), nullptr);
    EXPECT_EQ(render->sceneTarget()->width(), Screen::width() / 2);
    EXPECT_EQ(render->sceneTarget()->height(), Screen::height() / 2);
    auto half = ReadScreen();
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            ASSERT_EQ(half->GetPixel(x, y), whole->GetPixel(x, y)) << x << "," << y;
    // The scene itself is there, stretched: the cube in the middle, black at the corner.
    int cx = Screen::width() / 2, cy = Screen::height() / 2;
    EXPECT_TRUE(Near(half->GetPixel(cx, cy), Color::Red()));
    EXPECT_TRUE(Near(half->GetPixel(Screen::width() - 2, Screen::height() - 2), Color::Black()));
    UiDrawSource::Unregister(&ui);
}

}  // namespace
}  // namespace pg::test
