/*
 * Plays one-shot clips through one source and switches a looping source on and off with the sound
 * setting. PlaySound is the gate: the random variant goes through it, so soundOn silences both.
 * The switch methods keep that flag, the object's active state and the loop in step.
 */
#include "feedback/SoundManager.h"

#include "flow/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflector.h"

namespace pg {

void SoundManager::Reflect(Reflector<SoundManager>& r) {
    r.Field("click", &SoundManager::click);
    r.Field("levelComplete", &SoundManager::levelComplete);
    r.Field("finishPose", &SoundManager::finishPose);
    r.Field("gameOver", &SoundManager::gameOver);
    r.Field("waterSplash", &SoundManager::waterSplash);
    r.Field("star1", &SoundManager::star1);
    r.Field("star2", &SoundManager::star2);
    r.Field("star3", &SoundManager::star3);
    r.Field("loseStar", &SoundManager::loseStar);
    r.Field("tick", &SoundManager::tick);
    r.Field("source", &SoundManager::source);
    r.Field("loopSource", &SoundManager::loopSource);
    r.Method("Initialize", &SoundManager::Initialize);
    r.Method("InitializeSound", &SoundManager::InitializeSound);
    r.Method("DisableSound", &SoundManager::DisableSound);
}

void SoundManager::Awake() {
    TakeSlot();
}

void SoundManager::OnDestroy() {
    LeaveSlot();
}

// Acts only when the stored flag is off; otherwise soundOn keeps its initial true and the loop is
// left as it is.
void SoundManager::Initialize() {
    if (!GameController::soundOn) DisableSound();
}

void SoundManager::DisableSound() {
    gameObject()->SetActive(false);
    soundOn = false;
    if (AudioSource* loop = loopSource.get()) loop->Stop();
}

void SoundManager::InitializeSound() {
    // Woken before the loop is started, since the inactive object keeps its sources silent.
    gameObject()->SetActive(true);
    soundOn = true;
    if (AudioSource* loop = loopSource.get()) loop->Play();
}

void SoundManager::PlaySound(const AudioClipRef& clip, float volume) {
    if (!soundOn || !clip) return;
    if (AudioSource* s = source.get()) s->PlayOneShot(clip, volume);
}

void SoundManager::PlayRandomSound(const std::vector<AudioClipRef>& clips, float volume) {
    // Checked first, so the random index is not asked to choose among zero clips.
    if (clips.empty()) {
        Log::Warning("PlayRandomSound: no clips to pick from");
        return;
    }
    PlaySound(clips[Engine::instance->random().Index(clips.size())], volume);
}

}  // namespace pg
