#pragma once
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Camera;
class Slider;
class TestAppManager;
class Text;

// Seven sliders for the level camera: the rig root's position and angles and the camera's
// field of view. The tuned placement is put on every newly loaded scene's camera; a double tap
// on a slider puts back the value it had when the panel started (kept in the stored settings).
class TestAppCamera : public Component {
    PG_COMPONENT(TestAppCamera)
public:
    static constexpr float kDoubleTapSeconds = 0.3f;

    static void Reflect(Reflector<TestAppCamera>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    void UpdateCameraSettings();
    void Click(Slider* slider);
    void ResetSliderValue(Slider* slider);
    void OnSceneLoaded();

    // "F1": one digit after the point.
    static std::string F1(float value);

    Ref<TestAppManager> testManager;
    Ref<Slider> FOVSlider;
    Ref<Slider> posSliderX, posSliderY, posSliderZ;
    Ref<Slider> rotSliderX, rotSliderY, rotSliderZ;
    Ref<Text> FOVText;
    Ref<Text> posTextX, posTextY, posTextZ;
    Ref<Text> rotTextX, rotTextY, rotTextZ;
    std::vector<Ref<Slider>> allSliders;
    Ref<Camera> cam;
    Ref<Transform> camTransform;
    float timeSinceLastClick = 0.0f;
    Ref<Slider> lastSliderClicked;
    Vec3 camRot{0.0f};
    Vec3 camPos{0.0f};

private:
    void FindCamera();
    void UpdateTexts();
    static std::string KeyOf(const Slider* slider);
};

}  // namespace pg
