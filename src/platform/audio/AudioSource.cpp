/*
 * Tracks one main voice and a list of one-shots by id, with the level last sent for each. Starting
 * a sound registers the source with the service, whose EndFrame then calls SyncVoices to send
 * levels that changed. Disabling or destroying the source stops its voices and unregisters it.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace pg {

// Only volume is capped at 1: volume 0.5 with scale 3 gives 1.5. A negative scale gives 0.
float AudioSource::LevelFor(const Voice& v) const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(v.scale, 0.0f);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() + "': cannot play while inactive or disabled");
        return;
    }
    AudioService* service = AudioService::Get();
    if (!service) return;
    // Stopped before the clip is tested, so Play with no clip still silences the previous one.
    service->Stop(main_.id);
    main_ = {};
    if (!clip) return;
    main_.id = service->Start(clip, LevelFor(main_), loop, false);
    main_.applied = LevelFor(main_);
    service->Register(this);
}

void AudioSource::Stop() {
    StopVoices();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on '" + name() + "': PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() + "': cannot play while inactive or disabled");
        return;
    }
    AudioService* service = AudioService::Get();
    if (!service) return;
    Voice v;
    v.scale = volumeScale;
    v.applied = LevelFor(v);
    v.id = service->Start(oneShot, v.applied, false, true);
    if (!v.id) return;
    // Finished one-shots are cleared out before the new one is added.
    std::erase_if(oneShots_, [service](const Voice& o) { return !service->IsPlaying(o.id); });
    oneShots_.push_back(v);
    service->Register(this);
}

bool AudioSource::isPlaying() const {
    AudioService* service = AudioService::Find();
    return service && service->IsPlaying(main_.id);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    StopVoices();
    if (AudioService* service = AudioService::Find()) service->Unregister(this);
}

void AudioSource::OnDestroy() {
    StopVoices();
    if (AudioService* service = AudioService::Find()) service->Unregister(this);
}

void AudioSource::StopVoices() {
    if (AudioService* service = AudioService::Find()) {
        service->Stop(main_.id);
        for (const auto& v : oneShots_)
            service->Stop(v.id);
    }
    main_ = {};
    oneShots_.clear();
}

// Makes no service call, unlike StopVoices, because Install is discarding the backend that holds
// these voices.
void AudioSource::ForgetVoices() {
    main_ = {};
    oneShots_.clear();
}

void AudioSource::SyncVoices(AudioService& service) {
    auto sync = [&](Voice& v) {
        float level = LevelFor(v);
        if (level != v.applied) {
            service.SetVolume(v.id, level);
            v.applied = level;
        }
    };
    if (main_.id) sync(main_);
    // Ended one-shots go first, so no volume is sent for them.
    std::erase_if(oneShots_, [&](const Voice& v) { return !service.IsPlaying(v.id); });
    for (auto& v : oneShots_)
        sync(v);
}

}  // namespace pg
