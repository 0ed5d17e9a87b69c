#pragma once
#include "platform/core/Core.h"

namespace pg {

// Per-level switches for the game scene's start screen.
class LevelManager : public Component {
    PG_COMPONENT(LevelManager)
public:
    static void Reflect(Reflector<LevelManager>& r);

    bool hideStartUI = false;

    void Start() override;
};

}  // namespace pg
