#include "flow/PosePanel.h"

#include "flow/LevelEndPanel.h"
#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"

namespace pg {

void PosePanel::Reflect(Reflector<PosePanel>& r) {
    r.Field("panel", &PosePanel::panel);
}

bool PosePanel::Wanted() {
    PlayManager* pm = PlayManager::instance;
    // The win shows what was won beside what was asked; other cards cover the game.
    LevelEndPanel* end = pm ? pm->endPanel.get() : nullptr;
    const bool win = end && end->winGroup && end->winGroup->activeInHierarchy();
    if (LevelEndPanel::CardUp() && !win) return false;
    // A revive gives the pose back, and the picture with it.
    return !pm || !pm->poseHandedOver || !GameObject::FindWithTag("Finish");
}

void PosePanel::LateUpdate() {
    GameObject* go = panel.get();
    const bool wanted = Wanted();
    if (go && go->activeSelf() != wanted) go->SetActive(wanted);
}

}  // namespace pg
