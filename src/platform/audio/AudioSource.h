#pragma once
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"
#include "platform/core/Reflector.h"

namespace pg {

class AudioService;

// Plays its clip (looping or once) and any number of overlapping one-shots. Volume and mute
// apply to everything it plays, one-shots included; an inactive object or a disabled source
// stops all of it. playOnAwake starts the clip each time the source becomes enabled.
class AudioSource : public Component {
    PG_COMPONENT(AudioSource)
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    static void Reflect(Reflector<AudioSource>& r) {
        r.Field("clip", &AudioSource::clip);
        r.Field("volume", &AudioSource::volume).Range(0.0f, 1.0f);
        r.Field("loop", &AudioSource::loop);
        r.Field("mute", &AudioSource::mute);
        r.Field("playOnAwake", &AudioSource::playOnAwake);
        r.Method("Play", &AudioSource::Play);
        r.Method("Stop", &AudioSource::Stop);
    }

    // Starts clip from its beginning, replacing what Play started before (not one-shots).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays clip once at volume × volumeScale over whatever is playing.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // The clip started by Play is still sounding (paused counts as sounding).
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioService;
    struct Voice {
        VoiceId id = 0;
        float scale = 1.0f;
        float applied = -1.0f;  // the level last sent to the device
    };
    float LevelFor(const Voice& v) const;
    void SyncVoices(AudioService& service);
    void ForgetVoices();
    void StopVoices();

    Voice main_;
    std::vector<Voice> oneShots_;
};

}  // namespace pg
