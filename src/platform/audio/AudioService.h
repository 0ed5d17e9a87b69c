#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"

namespace pg {

class AudioSource;
class Engine;
class RecordingAudioBackend;

// The engine's sound output, one of the services every engine makes at start: headless
// engines record, others open the device through SDL2_mixer and fall back to recording (with
// a log line) when it will not open. While the app is paused every voice is held and resumes
// after.
class AudioService : public EngineService {
public:
    explicit AudioService(std::unique_ptr<AudioBackend> backend);
    ~AudioService() override;

    // The service for a new engine.
    static std::unique_ptr<EngineService> Make(Engine& engine);
    // The engine's service; null only without an engine.
    static AudioService* Get();
    // The same as Get (removal paths read better with it).
    static AudioService* Find();
    // Replaces the engine's audio with this backend (tests, the headless runner). A backend
    // that does not open is replaced by recording, as on start-up.
    static AudioService* Install(std::unique_ptr<AudioBackend> backend);

    const char* serviceName() const override { return "audio"; }
    void EndFrame() override;
    void OnApplicationPause(bool paused) override;

    AudioBackend& backend() { return *backend_; }
    // The recording backend when it serves, else null.
    RecordingAudioBackend* recording() const;
    bool paused() const { return paused_; }

    VoiceId Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    static std::unique_ptr<AudioBackend> OpenOrRecord(std::unique_ptr<AudioBackend> backend);

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    bool paused_ = false;
};

}  // namespace pg
