#pragma once
#include "platform/core/Core.h"

namespace pg {

// Takes an object away on one phone system, as soon as it comes into being.
class HideBasedOnOS : public Component {
    PG_COMPONENT(HideBasedOnOS)
public:
    enum class OS { Android = 0, iOS = 1 };
    PG_ENUM_NAMES(OS, OS::Android, OS::iOS)

    static void Reflect(Reflector<HideBasedOnOS>& r);

    void Awake() override;

    OS hideOn = OS::Android;
    bool destroy = false;
};

}  // namespace pg
