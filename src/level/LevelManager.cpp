#include "level/LevelManager.h"

#include "flow/GameController.h"
#include "platform/core/Json.h"
#include "platform/core/Reflector.h"

namespace pg {

namespace {

// The component of this tree (or the tree's object) with that instance slot.
GameObject* OwnerOfSlot(GameObject* root, uint32_t slot) {
    if (root->instanceId().index == slot) return root;
    for (const auto& c : root->components()) {
        if (c->instanceId().index == slot) return root;
    }
    for (Transform* child : root->transform()->children()) {
        if (GameObject* found = OwnerOfSlot(child->gameObject(), slot)) return found;
    }
    return nullptr;
}

}  // namespace

void LevelManager::Reflect(Reflector<LevelManager>& r) {
    r.Field("hideStartUI", &LevelManager::hideStartUI);
}

void LevelManager::Start() {
    if (!hideStartUI || !GameController::instance) return;
    GameObject* canvas = GameController::instance->startCanvas.get();
    if (!canvas) return;
    // The menu's class belongs to the interface widgets, above this folder; its items are
    // read through its description, as the tuning tools read fields, and looked up in the
    // canvas they belong to.
    for (const auto& c : canvas->components()) {
        const TypeInfo& type = c->GetType();
        if (type.name != "CanvasManager") continue;
        const FieldInfo* items = type.FindField("menuItems");
        if (!items) return;
        Json list;
        items->dump(c.get(), list);
        for (size_t i = 0; i < 2 && list.is_array() && i < list.size(); ++i) {
            if (!list[i].is_object() || !list[i].contains("transform")) continue;
            const Json& ref = list[i]["transform"];
            if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_number_unsigned())
                continue;
            if (GameObject* item = OwnerOfSlot(canvas, ref["ref"].get<uint32_t>()))
                item->SetActive(false);
        }
        return;
    }
}

}  // namespace pg
