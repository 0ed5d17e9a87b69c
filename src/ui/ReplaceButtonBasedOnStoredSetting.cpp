#include "ui/ReplaceButtonBasedOnStoredSetting.h"

#include "platform/core/Reflector.h"

namespace pg {

void ReplaceButtonBasedOnStoredSetting::Reflect(Reflector<ReplaceButtonBasedOnStoredSetting>& r) {
    r.Field("settingKey", &ReplaceButtonBasedOnStoredSetting::settingKey);
    r.Field("ifTrue", &ReplaceButtonBasedOnStoredSetting::ifTrue);
    r.Field("replacement", &ReplaceButtonBasedOnStoredSetting::replacement);
}

void ReplaceButtonBasedOnStoredSetting::Start() {
    int wanted = ifTrue ? 1 : 0;
    if (Engine::instance->settings().GetInt(settingKey) != wanted) return;
    gameObject()->SetActive(false);
    if (GameObject* other = replacement.get()) other->SetActive(true);
}

}  // namespace pg
