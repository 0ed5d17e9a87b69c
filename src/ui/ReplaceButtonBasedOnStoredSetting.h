#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

// Swaps its own button for a replacement when the stored integer under settingKey matches
// ifTrue (1 for true, 0 for false); otherwise leaves both as authored.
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
