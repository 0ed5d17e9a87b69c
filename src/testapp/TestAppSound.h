#pragma once
#include "platform/core/Core.h"

namespace pg {

class Toggle;

// Switches for the effects and the ambience, straight on the sound player's two sources;
// nothing is stored.
class TestAppSound : public Component {
    PG_COMPONENT(TestAppSound)
public:
    static void Reflect(Reflector<TestAppSound>& r);

    void Awake() override;

    void ToggleSoundFX();
    void ToggleAmbience();

    Ref<Toggle> sfxToggle;
    Ref<Toggle> ambienceToggle;
};

}  // namespace pg
