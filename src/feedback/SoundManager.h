#pragma once
// The app-wide sound player. Members named here are relied on by the score keeper and the
// level play; extend, do not rename.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class AudioSource;

// Effects are fire-and-forget one-shots on a shared source; switching sound off deactivates
// this object, which silences both sources, so it sits on an object of its own.
class SoundManager : public Component, public Slot<SoundManager> {
    PG_COMPONENT(SoundManager)
public:
    static void Reflect(Reflector<SoundManager>& r);

    void Awake() override;
    void OnDestroy() override;

    // Applies the start-up sound flag.
    void Initialize();
    void InitializeSound();
    void DisableSound();
    void PlaySound(const AudioClipRef& clip, float volume);
    void PlayRandomSound(const std::vector<AudioClipRef>& clips, float volume);

    AudioClipRef click, levelComplete, finishPose, gameOver, waterSplash, star1, star2, star3,
        loseStar;
    // A limb came within the tolerance that counts toward three stars.
    AudioClipRef tick;
    Ref<AudioSource> source;
    Ref<AudioSource> loopSource;
    bool soundOn = true;
};

}  // namespace pg
