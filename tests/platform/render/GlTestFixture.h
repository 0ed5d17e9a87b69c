#pragma once
#include <memory>

#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "support/EngineTest.h"

namespace pg::test {

// Base's engine drawing through the GL backend into a hidden window of Width x Height (Xvfb
// in CI), the screen at the window's drawable size. Skips the test when there is no display
// or no GL 3.3; a fixture that sets up more after this SetUp checks IsSkipped() first.
template <class Base, int Width, int Height>
class GlWindowTest : public Base {
protected:
    void SetUp() override {
        WindowDesc wd;
        wd.width = Width;
        wd.height = Height;
        wd.hidden = true;
        wd.fitToDesktop = false;
        wd.vsync = false;
        std::string error;
        if (!window.Open(wd, error)) GTEST_SKIP() << "no GL window: " << error;
        int w, h;
        window.DrawableSize(w, h);
        Screen::SetSize(w, h);
        RenderSettings::Reset();
        Base::SetUp();
        // Again, over a fixture that sets a screen of its own.
        Screen::SetSize(w, h);
        bool built = false;
        render = this->engine->AddService(std::make_unique<RenderService>(
            std::make_unique<GlRenderBackend>(window.gles(), &built)));
        ASSERT_TRUE(built);
    }
    void TearDown() override {
        Base::TearDown();
        window.Close();
        Screen::Reset();
        RenderSettings::Reset();
    }

    Window window;
    // Owned by the engine, so it is valid only while the engine lives.
    RenderService* render = nullptr;
};

// A bare engine drawing into a small hidden window.
class GlRenderTest : public GlWindowTest<EngineTest, 64, 64> {
protected:
    static constexpr int kSize = 64;

    // Lights do not change this material, so its pixels can be compared with Near. Tests also rely
    // on the name "Flat".
    static std::shared_ptr<Material> Unlit(const Color& c) {
        auto m = std::make_shared<Material>(ShaderKind::Unlit, "Flat");
        m->SetColor(c);
        return m;
    }
    MeshRenderer* AddCube(const Vec3& position, std::shared_ptr<Material> material, int layer = 0) {
        GameObject* go = GameObject::Create("Cube");
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshKind = MeshKind::Cube;
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    Camera* AddCamera(const Color& background) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        // Looks along +z at the origin. A unit cube there has its near face 2.5 away.
        go->transform()->SetPosition({0, 0, -3});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    // The screen of the frame just drawn, bottom row first.
    std::unique_ptr<Texture> ReadScreen() {
        auto tex =
            std::make_unique<Texture>(Screen::width(), Screen::height(), TextureFormat::RGB24);
        tex->ReadPixels(Vec4(0, 0, Screen::width(), Screen::height()), 0, 0);
        return tex;
    }
};

// Compares channel by channel and ignores alpha. The default tolerance of 0.02 is about five steps
// of an 8-bit channel.
inline bool Near(const Color& a, const Color& b, float tol = 0.02f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace pg::test
