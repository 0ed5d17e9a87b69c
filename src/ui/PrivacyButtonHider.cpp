#include "ui/PrivacyButtonHider.h"

#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"

namespace pg {

void PrivacyButtonHider::Reflect(Reflector<PrivacyButtonHider>&) {}

void PrivacyButtonHider::Start() {
    // The answer comes frames later; the panel may be gone by then.
    Ref<GameObject> button = gameObject();
    Tessaly::RequestGdprApplicability([button](bool applies) {
        if (GameObject* go = button.get(); go && !applies) go->SetActive(false);
    });
}

}  // namespace pg
