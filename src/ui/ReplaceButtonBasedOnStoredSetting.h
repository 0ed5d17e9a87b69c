#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

// Swaps its own button for a replacement when the stored flag under settingKey is on (any
// non-zero number) and ifTrue, or off and not; otherwise leaves both as authored.
class ReplaceButtonBasedOnStoredSetting : public Component {
    PG_COMPONENT(ReplaceButtonBasedOnStoredSetting)
public:
    static void Reflect(Reflector<ReplaceButtonBasedOnStoredSetting>& r);

    void Start() override;

    std::string settingKey;
    bool ifTrue = true;
    Ref<GameObject> replacement;
};

}  // namespace pg
