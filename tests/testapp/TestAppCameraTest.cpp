/*
 * Checks a debug panel whose seven sliders steer the field of view, position and rotation of the
 * main camera. The fixture builds a camera under a rig root and a page with sliders and labels,
 * wired as a scene would wire them. Moving a slider calls UpdateCameraSettings, which writes to
 * the rig and the camera, and start values kept in the settings store let a double tap undo the
 * change. Each test runs one frame first, so that the panel has read the camera.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"
#include "testapp/TestAppCamera.h"

namespace pg::test {

namespace {

// The camera panel with its seven sliders (named as in the overlay) over a camera on a rig.
class TestAppCameraTest : public EngineTest {
protected:
    // Tap timing is counted in these frames: 3 frames are 0.15 s and 7 are 0.35 s.
    static constexpr float kDt = 0.05f;

    void SetUp() override {
        EngineTest::SetUp();
        rig = MakeCamera(Vec3(0.0f, 2.7f, -6.0f), Vec3(16.0f, 0.0f, 0.0f), 52.0f);
        GameObject* canvas = GameObject::Create("Overlay");
        canvas->AddComponent<Canvas>();
        GameObject* page = GameObject::Create("Camera Page");
        // The page stays inactive until its sliders and labels are assigned, and is switched on as
        // the last step of the set-up.
        page->SetActive(false);
        page->transform()->SetParent(canvas->transform());
        page->AddComponent<RectTransform>();
        panel = page->AddComponent<TestAppCamera>();
        // The three arrays run in parallel, so their order must match. The names also end up in
        // the settings keys, such as "TestAppCamera.Pos Z".
        const char* names[] = {"FOV", "Pos X", "Pos Y", "Pos Z", "Rot X", "Rot Y", "Rot Z"};
        Ref<Slider>* sliders[] = {&panel->FOVSlider,  &panel->posSliderX, &panel->posSliderY,
                                  &panel->posSliderZ, &panel->rotSliderX, &panel->rotSliderY,
                                  &panel->rotSliderZ};
        Ref<Text>* texts[] = {&panel->FOVText,  &panel->posTextX, &panel->posTextY,
                              &panel->posTextZ, &panel->rotTextX, &panel->rotTextY,
                              &panel->rotTextZ};
        for (int i = 0; i < 7; ++i) {
            GameObject* go = GameObject::Create(names[i]);
            go->transform()->SetParent(page->transform());
            go->AddComponent<RectTransform>();
            Slider* s = go->AddComponent<Slider>();
            // Index 0 is the field of view, 1 to 3 are positions and 4 to 6 are angles.
            s->minValue = i == 0 ? 20.0f : i < 4 ? -20.0f : 0.0f;
            s->maxValue = i == 0 ? 100.0f : i < 4 ? 20.0f : 360.0f;
            s->onValueChanged.AddCallback([this](float) { panel->UpdateCameraSettings(); });
            *sliders[i] = s;
            GameObject* label = GameObject::Create(std::string(names[i]) + " Value");
            label->transform()->SetParent(page->transform());
            *texts[i] = label->AddComponent<Text>();
        }
        page->SetActive(true);
    }
    // A camera on a rig root of its own, tagged as the main one.
    static GameObject* MakeCamera(const Vec3& pos, const Vec3& euler, float fov) {
        GameObject* root = GameObject::Create("Camera Rig");
        root->transform()->SetPosition(pos);
        root->transform()->SetEulerAngles(euler);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetParent(root->transform(), false);
        cam->AddComponent<Camera>()->fieldOfView = fov;
        // Returns the rig and not the camera, because the panel moves the root of the hierarchy.
        return root;
    }
    GameObject* rig = nullptr;
    TestAppCamera* panel = nullptr;
};

TEST_F(TestAppCameraTest, TheSlidersStartAtTheCameraAndStoreTheirStartValues) {
    RunFrames(1, kDt);
    EXPECT_TRUE(log->Contains("start cam test"));
    EXPECT_EQ(panel->camTransform.get(), rig->transform()) << "the root of the camera's hierarchy";
    EXPECT_FLOAT_EQ(panel->FOVSlider->value(), 52.0f);
    EXPECT_NEAR(panel->posSliderY->value(), 2.7f, 1e-5f);
    EXPECT_NEAR(panel->posSliderZ->value(), -6.0f, 1e-5f);
    EXPECT_NEAR(panel->rotSliderX->value(), 16.0f, 1e-3f);
    EXPECT_EQ(panel->FOVText->text, "52.0");
    EXPECT_EQ(panel->posTextY->text, "2.7");
    EXPECT_EQ(panel->allSliders.size(), 7u);
    EXPECT_FLOAT_EQ(engine->settings().GetFloat("TestAppCamera.FOV"), 52.0f);
    EXPECT_NEAR(engine->settings().GetFloat("TestAppCamera.Pos Z"), -6.0f, 1e-5f);
    EXPECT_EQ(TestAppCamera::F1(60.0f), "60.0");
    // Rounding may show 360.0; the text is not wrapped back to 0.0.
    EXPECT_EQ(TestAppCamera::F1(359.96f), "360.0");
}

TEST_F(TestAppCameraTest, MovingASliderMovesTheRigAndADoubleTapPutsItBack) {
    RunFrames(1, kDt);
    Slider* x = panel->posSliderX.get();
    Slider* fov = panel->FOVSlider.get();
    x->SetValue(3.5f);
    fov->SetValue(70.0f);
    EXPECT_NEAR(rig->transform()->position().x, 3.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 70.0f);
    EXPECT_EQ(panel->posTextX->text, "3.5");

    panel->Click(x);
    RunFrames(2, kDt);
    panel->Click(fov);  // another slider in between: no double tap
    RunFrames(2, kDt);
    // The two taps on this slider are only 0.2 s apart, but the tap on the other one in between
    // breaks the pair.
    panel->Click(x);
    EXPECT_FLOAT_EQ(x->value(), 3.5f);
    RunFrames(7, kDt);  // 0.35 s: too slow
    panel->Click(x);
    EXPECT_FLOAT_EQ(x->value(), 3.5f);
    RunFrames(3, kDt);
    panel->Click(x);
    // The rig started at x = 0, and that stored value comes back, not the 3.5 set above.
    EXPECT_FLOAT_EQ(x->value(), 0.0f) << "its start value";
    EXPECT_NEAR(rig->transform()->position().x, 0.0f, 1e-5f);

    // No stored start value: back to 0.
    engine->settings().DeleteKey("TestAppCamera.FOV");
    RunFrames(10, kDt);
    // Two taps within the same frame count as a double tap too.
    panel->Click(fov);
    panel->Click(fov);
    EXPECT_FLOAT_EQ(fov->value(), 20.0f) << "0, clamped into the slider's range";
    // The first call still finds a stored value. After the key is deleted the second falls back to
    // 0, which lies inside this slider's range of -20 to 20.
    panel->ResetSliderValue(panel->posSliderY.get());
    engine->settings().DeleteKey("TestAppCamera.Pos Y");
    panel->ResetSliderValue(panel->posSliderY.get());
    EXPECT_FLOAT_EQ(panel->posSliderY->value(), 0.0f);
}

TEST_F(TestAppCameraTest, ANewScenesCameraTakesTheSliderValuesUntouched) {
    RunFrames(1, kDt);
    panel->rotSliderY->SetValue(30.0f);
    Object::Destroy(rig);
    // A frame is run so that the destroyed rig is gone before its successor is made.
    RunFrames(1, kDt);
    // Position, angles and field of view all differ from the slider values, so anything the panel
    // failed to carry over would show.
    GameObject* next = MakeCamera(Vec3(9.0f, 9.0f, 9.0f), Vec3(0.0f), 40.0f);
    panel->OnSceneLoaded();
    Vec3 p = next->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.7f, 1e-5f);
    EXPECT_NEAR(p.z, -6.0f, 1e-5f);
    Vec3 e = next->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 16.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 52.0f);
}

}  // namespace

}  // namespace pg::test
