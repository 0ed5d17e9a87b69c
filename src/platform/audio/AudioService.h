#pragma once
#include <memory>
#include <unordered_map>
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
//
// Opening a device can take a tenth of a second, so a windowed engine opens it only once the
// first screens are drawn (after the first frame, and after the scene loads of start-up):
// until then a recording stands in, and the voices still sounding then (the start screen's
// loop) move over to the device.
class AudioService : public EngineService {
public:
    enum class Opening { Now, AfterFirstFrame };
    explicit AudioService(std::unique_ptr<AudioBackend> backend, Opening opening = Opening::Now);
    ~AudioService() override;

    // The service for a new engine.
    static std::unique_ptr<EngineService> Make(Engine& engine);
    // The engine's service; null only without an engine.
    static AudioService* Get();
    // The same as Get (removal paths read better with it).
    static AudioService* Find();
    // Replaces the engine's audio with this backend (tests, the headless runner). A backend
    // that does not open is replaced by recording, as on start-up.
    static AudioService* Install(std::unique_ptr<AudioBackend> backend,
                                 Opening opening = Opening::Now);

    const char* serviceName() const override { return "audio"; }
    void PollInput() override;
    void EndFrame() override;
    void OnApplicationPause(bool paused) override;

    AudioBackend& backend() { return *backend_; }
    // The recording backend when it serves, else null.
    RecordingAudioBackend* recording() const;
    bool paused() const { return paused_; }
    // True while a device waits for start-up's first screens to be shown.
    bool deviceWaiting() const { return waiting_ != nullptr; }

    VoiceId Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

private:
    static std::unique_ptr<AudioBackend> OpenOrRecord(std::unique_ptr<AudioBackend> backend);
    void OpenWaitingDevice();
    // The device's id for a voice the stand-in started.
    VoiceId OnDevice(VoiceId voice) const;

    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<AudioBackend> waiting_;
    std::unordered_map<VoiceId, VoiceId> handedOver_;
    int quietPolls_ = 0;
    std::vector<Ref<AudioSource>> sources_;
    bool paused_ = false;
};

}  // namespace pg
