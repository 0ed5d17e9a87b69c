/*
 * Couples a set of sliders with the main camera in both directions. Start copies the camera's
 * placement into the sliders and stores each slider's value; from then on the sliders are the
 * source, and UpdateCameraSettings writes them to the camera. The placement survives a scene
 * change because it stays in the sliders: OnSceneLoaded looks up the new camera and applies them
 * to it. Click tells a double tap from a single one and restores the stored value.
 */
#include "testapp/TestAppCamera.h"

#include <cstdio>

#include "flow/SettingKeys.h"
#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "testapp/TestAppManager.h"

namespace pg {

namespace {

float ValueOf(const Ref<Slider>& s) {
    // A missing slider counts as 0, so its axis is written as 0 when the vector is put together.
    return s ? s->value() : 0.0f;
}

void SetQuietly(const Ref<Slider>& s, float v) {
    // Set one by one with notification, each would move the camera to a half-set placement.
    if (Slider* slider = s.get()) slider->SetValueWithoutNotify(v);
}

}  // namespace

void TestAppCamera::Reflect(Reflector<TestAppCamera>& r) {
    r.Field("testManager", &TestAppCamera::testManager);
    r.Field("FOVSlider", &TestAppCamera::FOVSlider);
    r.Field("posSliderX", &TestAppCamera::posSliderX);
    r.Field("posSliderY", &TestAppCamera::posSliderY);
    r.Field("posSliderZ", &TestAppCamera::posSliderZ);
    r.Field("rotSliderX", &TestAppCamera::rotSliderX);
    r.Field("rotSliderY", &TestAppCamera::rotSliderY);
    r.Field("rotSliderZ", &TestAppCamera::rotSliderZ);
    r.Field("FOVText", &TestAppCamera::FOVText);
    r.Field("posTextX", &TestAppCamera::posTextX);
    r.Field("posTextY", &TestAppCamera::posTextY);
    r.Field("posTextZ", &TestAppCamera::posTextZ);
    r.Field("rotTextX", &TestAppCamera::rotTextX);
    r.Field("rotTextY", &TestAppCamera::rotTextY);
    r.Field("rotTextZ", &TestAppCamera::rotTextZ);
    r.Method("UpdateCameraSettings", &TestAppCamera::UpdateCameraSettings);
    r.Method("Click", &TestAppCamera::Click);
    r.Method("ResetSliderValue", &TestAppCamera::ResetSliderValue);
    r.Method("OnSceneLoaded", &TestAppCamera::OnSceneLoaded);
}

std::string TestAppCamera::F1(float value) {
    char buffer[32];
    // Rounds to one digit, so 12.34 becomes "12.3"; snprintf stops at the buffer's end, which
    // shortens an extremely large value.
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

std::string TestAppCamera::KeyOf(const Slider* slider) {
    // The object's name is the key: sliders with the same name would share one stored value, and a
    // slider renamed between Start and a reset would miss its own.
    return std::string(SettingKeys::kTestAppCameraPrefix) + slider->gameObject()->name();
}

void TestAppCamera::Awake() {
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppCamera::OnSceneLoaded);
}

void TestAppCamera::FindCamera() {
    Camera* main = Camera::main();
    cam = main;
    // The sliders act on the topmost transform, so the camera keeps its own offset inside the rig.
    camTransform = main ? main->transform()->root() : nullptr;
}

void TestAppCamera::Start() {
    Log::Info("start cam test");
    FindCamera();
    // Without a camera camPos and camRot keep what they held, zeros at first, and the position and
    // angle sliders are set to that; the field of view slider is left alone.
    if (Transform* root = camTransform.get()) {
        camPos = root->position();
        camRot = root->eulerAngles();
    }
    if (Camera* c = cam.get()) SetQuietly(FOVSlider, c->fieldOfView);
    SetQuietly(posSliderX, camPos.x);
    SetQuietly(posSliderY, camPos.y);
    SetQuietly(posSliderZ, camPos.z);
    SetQuietly(rotSliderX, camRot.x);
    SetQuietly(rotSliderY, camRot.y);
    SetQuietly(rotSliderZ, camRot.z);
    UpdateTexts();

    allSliders.clear();
    StoredSettings& settings = Engine::instance->settings();
    StoredSettings::Batch batch(settings);
    // Runs after the sliders have taken the camera's values, so a reset leads back to the
    // placement found at start. Sliders below this object are stored even if no field names them,
    // and values from an earlier start are overwritten.
    for (Slider* s : GetComponentsInChildren<Slider>()) {
        allSliders.emplace_back(s);
        settings.SetFloat(KeyOf(s), s->value());
    }
}

void TestAppCamera::Update() {
    timeSinceLastClick += Time::deltaTime();
}

void TestAppCamera::UpdateCameraSettings() {
    if (Transform* root = camTransform.get()) {
        root->SetPosition(Vec3(ValueOf(posSliderX), ValueOf(posSliderY), ValueOf(posSliderZ)));
        root->SetEulerAngles(Vec3(ValueOf(rotSliderX), ValueOf(rotSliderY), ValueOf(rotSliderZ)));
    }
    // A missing slider leaves the field of view as it is, where ValueOf would have made it 0.
    if (Camera* c = cam.get(); c && FOVSlider) c->fieldOfView = FOVSlider->value();
    UpdateTexts();
}

void TestAppCamera::UpdateTexts() {
    std::pair<const Ref<Text>*, const Ref<Slider>*> pairs[] = {
        {&FOVText, &FOVSlider},   {&posTextX, &posSliderX}, {&posTextY, &posSliderY},
        {&posTextZ, &posSliderZ}, {&rotTextX, &rotSliderX}, {&rotTextY, &rotSliderY},
        {&rotTextZ, &rotSliderZ}};
    for (const auto& [text, slider] : pairs) {
        if (Text* t = text->get(); t && *slider) t->text = F1((*slider)->value());
    }
}

void TestAppCamera::OnSceneLoaded() {
    // Has to come first: the references held until now are to the previous scene's camera.
    FindCamera();
    UpdateCameraSettings();
}

void TestAppCamera::Click(Slider* slider) {
    if (!slider) return;
    // The timer restarts at each click, so with taps at 0, 0.2 and 0.4 seconds the second and the
    // third both reset. A tap on another slider in between breaks the pair.
    if (lastSliderClicked.get() == slider && timeSinceLastClick < kDoubleTapSeconds)
        ResetSliderValue(slider);
    lastSliderClicked = slider;
    timeSinceLastClick = 0.0f;
}

void TestAppCamera::ResetSliderValue(Slider* slider) {
    // Uses the notifying setter, unlike Start, so whatever listens to the slider hears of the
    // reset.
    if (slider) slider->SetValue(Engine::instance->settings().GetFloat(KeyOf(slider)));
}

}  // namespace pg
