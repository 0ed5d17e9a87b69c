/*
 * Ties two switches to the mute flags of the sound player's sources. Awake copies the flags into
 * the switches, and the toggle methods copy the switches back.
 */
#include "testapp/TestAppSound.h"

#include "feedback/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Toggle.h"

namespace pg {

namespace {

AudioSource* EffectSource() {
    // Looked up on each call, so a replaced sound player is picked up; null means there is nothing
    // to mute.
    return SoundManager::instance ? SoundManager::instance->source.get() : nullptr;
}

AudioSource* AmbienceSource() {
    return SoundManager::instance ? SoundManager::instance->loopSource.get() : nullptr;
}

}  // namespace

void TestAppSound::Reflect(Reflector<TestAppSound>& r) {
    r.Field("sfxToggle", &TestAppSound::sfxToggle);
    r.Field("ambienceToggle", &TestAppSound::ambienceToggle);
    r.Method("ToggleSoundFX", &TestAppSound::ToggleSoundFX);
    r.Method("ToggleAmbience", &TestAppSound::ToggleAmbience);
}

void TestAppSound::Awake() {
    // A switch that is on means not muted, hence the negation. Setting it without notifying keeps
    // this from counting as a user's change.
    if (Toggle* t = sfxToggle.get(); t && EffectSource())
        t->SetIsOnWithoutNotify(!EffectSource()->mute);
    if (Toggle* t = ambienceToggle.get(); t && AmbienceSource())
        t->SetIsOnWithoutNotify(!AmbienceSource()->mute);
}

void TestAppSound::ToggleSoundFX() {
    if (AudioSource* s = EffectSource(); s && sfxToggle) s->mute = !sfxToggle->isOn();
}

void TestAppSound::ToggleAmbience() {
    if (AudioSource* s = AmbienceSource(); s && ambienceToggle) s->mute = !ambienceToggle->isOn();
}

}  // namespace pg
