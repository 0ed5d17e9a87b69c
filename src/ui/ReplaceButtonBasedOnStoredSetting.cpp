/*
 * Checks a stored flag once, in Start, and on a match hides this object and shows the replacement.
 */
#include "ui/ReplaceButtonBasedOnStoredSetting.h"

#include "flow/StoredFlags.h"
#include "platform/core/Reflector.h"

namespace pg {

void ReplaceButtonBasedOnStoredSetting::Reflect(Reflector<ReplaceButtonBasedOnStoredSetting>& r) {
    r.Field("settingKey", &ReplaceButtonBasedOnStoredSetting::settingKey);
    r.Field("ifTrue", &ReplaceButtonBasedOnStoredSetting::ifTrue);
    r.Field("replacement", &ReplaceButtonBasedOnStoredSetting::replacement);
}

void ReplaceButtonBasedOnStoredSetting::Start() {
    // A flag that is off matches ifTrue false, so the swap goes ahead; on with ifTrue false
    // returns here.
    if (StoredFlags::SwitchOn(Engine::instance->settings(), settingKey) != ifTrue) return;
    gameObject()->SetActive(false);
    if (GameObject* other = replacement.get()) other->SetActive(true);
}

}  // namespace pg
