#pragma once
#include "platform/core/Core.h"

namespace pg {

// Level starts and ends for the publisher's analytics; each reports the level number of the
// attempt, before any raise.
class SDKManager : public Component {
    PG_COMPONENT(SDKManager)
public:
    static void Reflect(Reflector<SDKManager>& r);

    static void LevelStart();
    static void LevelComplete();
    static void LevelFail();
    static void SkipLevel();
};

}  // namespace pg
