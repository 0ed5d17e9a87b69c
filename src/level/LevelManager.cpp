/*
 * Hides the first two entries of the start canvas's menu when the level asks for it, and does
 * nothing if the controller, canvas or menu is absent.
 */
#include "level/LevelManager.h"

#include "flow/GameController.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"
#include "ui/CanvasManager.h"

namespace pg {

void LevelManager::Reflect(Reflector<LevelManager>& r) {
    r.Field("hideStartUI", &LevelManager::hideStartUI);
}

void LevelManager::Start() {
    if (!hideStartUI || !GameController::instance) return;
    GameObject* canvas = GameController::instance->startCanvas.get();
    if (!canvas) return;
    auto* menu = canvas->GetComponent<CanvasManager>();
    if (!menu) return;
    // The first two menu items are the start screen's own.
    for (size_t i = 0; i < 2 && i < menu->menuItems.size(); ++i) {
        if (RectTransform* item = menu->menuItems[i].transform.get())
            item->gameObject()->SetActive(false);
    }
}

}  // namespace pg
