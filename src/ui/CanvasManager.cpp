/*
 * Fits a menu canvas to the device when it starts, and offers actions that can be called by name.
 * Start applies the listed layout changes on an iPhone X or higher and swaps the vibrate button
 * where vibration is not allowed. The method registered as "Vibrate" is VibrateNamed, which looks
 * the text up as a VibrationType and hands it to Vibrate.
 */
#include "ui/CanvasManager.h"

#include "feedback/VibrationManager.h"
#include "flow/GameController.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void CanvasManager::MenuItem::Reflect(Reflector<MenuItem>& r) {
    r.Field("iphoneXOnly", &MenuItem::iphoneXOnly);
    r.Field("transform", &MenuItem::transform);
    r.Field("changeAnchor", &MenuItem::changeAnchor);
    r.Field("anchorMin", &MenuItem::anchorMin);
    r.Field("anchorMax", &MenuItem::anchorMax);
    r.Field("changePosition", &MenuItem::changePosition);
    r.Field("position", &MenuItem::position);
    r.Field("changeScale", &MenuItem::changeScale);
    r.Field("scale", &MenuItem::scale);
}

void CanvasManager::Reflect(Reflector<CanvasManager>& r) {
    r.Field("menuItems", &CanvasManager::menuItems);
    r.Field("vibrateButton", &CanvasManager::vibrateButton);
    r.Field("vibrateButtonReplacement", &CanvasManager::vibrateButtonReplacement);
    r.Method("DestroyCanvas", &CanvasManager::DestroyCanvas);
    r.Method("Vibrate", &CanvasManager::VibrateNamed);
}

void CanvasManager::Start() {
    // Both GameController flags are read only here, so they must be set before this runs.
    if (GameController::isIphoneXOrHigher) ApplyLayout(true);
    GameObject* button = vibrateButton.get();
    // The replacement is shown only when there is a button to hide.
    if (!button || GameController::allowVibration) return;
    button->SetActive(false);
    if (GameObject* replacement = vibrateButtonReplacement.get()) replacement->SetActive(true);
}

// When not notched, the items marked iphoneXOnly are skipped and the rest still apply. Values are
// set outright, not added, so a second call gives the same layout.
void CanvasManager::ApplyLayout(bool notched) {
    for (const MenuItem& item : menuItems) {
        RectTransform* rt = item.transform.get();
        if ((!notched && item.iphoneXOnly) || !rt) continue;
        if (item.changeAnchor) {
            rt->anchorMin = item.anchorMin;
            rt->anchorMax = item.anchorMax;
        }
        if (item.changePosition) rt->anchoredPosition = item.position;
        if (item.changeScale) rt->transform()->SetLocalScale(Vec3(item.scale));
    }
}

void CanvasManager::DestroyCanvas() {
    Object::Destroy(gameObject());
}

// Does nothing while there is no VibrationManager.
void CanvasManager::Vibrate(VibrationType type) {
    if (VibrationManager* v = VibrationManager::instance) v->Vibrate(type);
}

void CanvasManager::VibrateNamed(const std::string& kind) {
    // The null pointer carries no value; its type picks the enum's table.
    const VibrationType* type = PgEnumTable(static_cast<VibrationType*>(nullptr)).Find(kind);
    if (!type) {
        Log::Warning("CanvasManager.Vibrate: no pulse named \"" + kind + "\"");
        return;
    }
    Vibrate(*type);
}

}  // namespace pg
