/*
 * Runs a render service on a null backend to test the scale picker: a dropdown change reaches
 * Select through a callback, and its effect is read back from the render scale and from the width
 * of the scene target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Dropdown.h"
#include "support/EngineTest.h"
#include "testapp/TestAppRenderScale.h"

namespace pg::test {
namespace {

// The overlay's dropdown sets the renderer's scale and shows the one it runs at when opened.
class TestAppRenderScaleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render = engine->AddService(
            std::make_unique<RenderService>(std::make_unique<NullRenderBackend>()));
    }
    TestAppRenderScale* Open() {
        GameObject* go = GameObject::Create("Render Scale");
        // The object stays inactive until dropdown, picker and callback are all in place, so it
        // starts with nothing missing.
        go->SetActive(false);
        dropdown = go->AddComponent<Dropdown>();
        auto* picker = go->AddComponent<TestAppRenderScale>();
        dropdown->onValueChanged.AddCallback([picker](int) { picker->Select(); });
        go->SetActive(true);
        return picker;
    }
    RenderService* render = nullptr;
    Dropdown* dropdown = nullptr;
};

TEST_F(TestAppRenderScaleTest, ChoosesAutoOrAFixedShareAndShowsTheCurrentOne) {
    render->renderScale().SetFixed(0.5f);
    Open();
    ASSERT_EQ(dropdown->options.size(), std::size(TestAppRenderScale::kScales));
    EXPECT_EQ(dropdown->options[dropdown->value()].text, "50%");
    dropdown->SetValue(0);
    EXPECT_TRUE(render->renderScale().automatic());
    dropdown->SetValue(2);
    EXPECT_FALSE(render->renderScale().automatic());
    EXPECT_FLOAT_EQ(render->renderScale().value(), 0.75f);
    // The scene target follows the scale as frames run, so it is read only after some. Its width
    // is rounded to the nearest pixel: 1001 would give 750.75, so 751.
    RunFrames(2);
    ASSERT_NE(render->sceneTarget(), nullptr);
    EXPECT_EQ(render->sceneTarget()->width(), std::lround(Screen::width() * 0.75f));
}

}  // namespace
}  // namespace pg::test
