#pragma once
// The app-wide haptics switch. Members named here are relied on by the score keeper and the
// level play; extend, do not rename.
#include "platform/core/Core.h"
#include "platform/core/Slot.h"
#include "platform/haptics/VibrationType.h"

namespace pg {

// Switching haptics off deactivates this object (ending any MultiVibrate), so it sits on an
// object of its own.
class VibrationManager : public Component, public Slot<VibrationManager> {
    PG_COMPONENT(VibrationManager)
public:
    // The haptics package's kinds, handed over unchanged.
    using VibrationType = ::pg::VibrationType;

    static void Reflect(Reflector<VibrationManager>& r);

    void Awake() override;
    void OnDestroy() override;

    // Applies the haptics flag; start-up runs it again once the flag is loaded.
    void Initialize();
    void InitializeHaptics();
    void DisableVibrations();
    void Vibrate(VibrationType type);
    void MultiVibrate(VibrationType type, int count, float secondsBetween, float startDelay);

    bool vibrateOn = false;
    bool isIphone = false;

private:
    Routine MultiVibrateRoutine(VibrationType type, int count, float secondsBetween,
                                float startDelay);
};

}  // namespace pg
