/*
 * Places the object once, at start: Awake caches the main camera, and Start reads its field of
 * view and sets local scale and position from it. A later change of the field of view is not
 * followed.
 */
#include "testapp/ColorPickerAdjustment.h"

#include "platform/core/Reflector.h"
#include "platform/render/Camera.h"
#include "util/MathExtras.h"

namespace pg {

void ColorPickerAdjustment::Reflect(Reflector<ColorPickerAdjustment>& r) {
    r.Field("minPos", &ColorPickerAdjustment::minPos);
    r.Field("maxPos", &ColorPickerAdjustment::maxPos);
    r.Field("minScale", &ColorPickerAdjustment::minScale);
    r.Field("maxScale", &ColorPickerAdjustment::maxScale);
    r.Field("minFov", &ColorPickerAdjustment::minFov);
    r.Field("maxFov", &ColorPickerAdjustment::maxFov);
}

void ColorPickerAdjustment::Awake() {
    cam = Camera::main();
}

float ColorPickerAdjustment::AtFov(float fov, float atMin, float atMax) const {
    // Nothing clamps the result: with minFov 40, maxFov 60, atMin 1 and atMax 2, a fov of 50 gives
    // 1.5 and one of 70 gives 2.5.
    return MathExtras::GetYValueFromLine(fov, Vec2(minFov, atMin), Vec2(maxFov, atMax));
}

void ColorPickerAdjustment::Start() {
    Camera* camera = cam.get();
    if (!camera) return;
    // Equal ends leave the line without a slope, so this must come before AtFov. The default 0 and
    // 0 ends here too.
    if (minFov == maxFov) {
        Log::Warning("ColorPickerAdjustment on \"" + gameObject()->name() +
                     "\": minFov and maxFov are both " + std::to_string(minFov) +
                     "; the picker keeps its authored size and place");
        return;
    }
    float f = camera->fieldOfView;
    scale = AtFov(f, minScale, maxScale);
    pos = Vec3(AtFov(f, minPos.x, maxPos.x), AtFov(f, minPos.y, maxPos.y),
               AtFov(f, minPos.z, maxPos.z));
    transform()->SetLocalScale(Vec3(scale));
    transform()->SetLocalPosition(pos);
}

}  // namespace pg
