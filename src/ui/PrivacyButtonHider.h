#pragma once
#include "platform/core/Core.h"

namespace pg {

// Takes the privacy button away once the publisher says the consent rules do not apply.
class PrivacyButtonHider : public Component {
    PG_COMPONENT(PrivacyButtonHider)
public:
    static void Reflect(Reflector<PrivacyButtonHider>& r);

    void Start() override;
};

}  // namespace pg
