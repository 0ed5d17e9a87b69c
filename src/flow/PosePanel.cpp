#include "flow/PosePanel.h"

#include "flow/LevelEndPanel.h"
#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"

namespace pg {

void PosePanel::Reflect(Reflector<PosePanel>& r) {
    r.Field("panel", &PosePanel::panel);
}

bool PosePanel::Wanted() {
    if (LevelEndPanel::CardUp()) return false;
    PlayManager* pm = PlayManager::instance;
    // A revive gives the pose back, and the picture with it.
    return !pm || !pm->poseHandedOver || !GameObject::FindWithTag("Finish");
}

void PosePanel::LateUpdate() {
    GameObject* go = panel.get();
    const bool wanted = Wanted();
    if (go && go->activeSelf() != wanted) go->SetActive(wanted);
}

}  // namespace pg
