/*
 * Passes vibration requests to the platform haptics while the setting is on. Awake takes the slot
 * and applies the stored flag, which may deactivate this very object. Vibrate tests vibrateOn for
 * single pulses and again for each pulse of a series.
 */
#include "feedback/VibrationManager.h"

#include "flow/GameController.h"
#include "platform/core/Reflector.h"
#include "platform/haptics/Haptics.h"

namespace pg {

void VibrationManager::Reflect(Reflector<VibrationManager>& r) {
    r.Method("Initialize", &VibrationManager::Initialize);
    r.Method("InitializeHaptics", &VibrationManager::InitializeHaptics);
    r.Method("DisableVibrations", &VibrationManager::DisableVibrations);
}

void VibrationManager::Awake() {
    TakeSlot();
    Initialize();
}

void VibrationManager::OnDestroy() {
    LeaveSlot();
}

void VibrationManager::Initialize() {
    if (GameController::vibrateOn) {
        InitializeHaptics();
    } else {
        DisableVibrations();
    }
    isIphone = GameController::isIphone;
}

void VibrationManager::InitializeHaptics() {
    gameObject()->SetActive(true);
    // Haptics::Get may give null; the flag is still set, and Vibrate then finds nothing to pulse.
    if (Haptics* h = Haptics::Get()) h->Initialize();
    vibrateOn = true;
}

void VibrationManager::DisableVibrations() {
    if (Haptics* h = Haptics::Get()) h->Release();
    vibrateOn = false;
    gameObject()->SetActive(false);
}

void VibrationManager::Vibrate(VibrationType type) {
    if (!vibrateOn) return;
    if (Haptics* h = Haptics::Get()) h->Pulse(type);
}

void VibrationManager::MultiVibrate(VibrationType type, int count, float secondsBetween,
                                    float startDelay) {
    if (!vibrateOn) return;
    StartRoutine(MultiVibrateRoutine(type, count, secondsBetween, startDelay));
}

Routine VibrationManager::MultiVibrateRoutine(VibrationType type, int count, float secondsBetween,
                                              float startDelay) {
    // With count 3, startDelay 0.5 and secondsBetween 0.2, pulses come at about 0.5, 0.7 and 0.9
    // s. A count of 0 or less waits out the delay and gives none.
    co_await WaitForSeconds{startDelay};
    for (int i = 0; i < count; ++i) {
        Vibrate(type);
        co_await WaitForSeconds{secondsBetween};
    }
}

}  // namespace pg
