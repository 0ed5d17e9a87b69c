/*
 * Passes the voice calls of audio sources to one backend, which can change while voices sound.
 * When opening is put off, a recording takes the calls while PollInput watches for start-up to
 * calm down; OpenWaitingDevice then restarts the live voices on the device and maps their old ids
 * to the new ones. Sources therefore go on using the ids they hold. EndFrame has each registered
 * source send its changed levels.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pg {

AudioService::AudioService(std::unique_ptr<AudioBackend> backend, Opening opening) {
    if (opening == Opening::AfterFirstFrame && backend) {
        waiting_ = std::move(backend);
        backend_ = std::make_unique<RecordingAudioBackend>();
    } else {
        backend_ = OpenOrRecord(std::move(backend));
    }
}

AudioService::~AudioService() = default;

// The result is never null, which is why backend_ is used elsewhere without a test.
std::unique_ptr<AudioBackend> AudioService::OpenOrRecord(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return std::make_unique<RecordingAudioBackend>();
    std::string error;
    if (backend->Open(error)) return backend;
    Log::Warning(std::string("audio: the ") + backend->name() + " device did not open (" + error +
                 "); sounds are recorded, not played");
    return std::make_unique<RecordingAudioBackend>();
}

AudioService* AudioService::Find() {
    return Engine::instance ? Engine::instance->GetService<AudioService>() : nullptr;
}

AudioService* AudioService::Get() {
    return Find();
}

std::unique_ptr<EngineService> AudioService::Make(Engine& engine) {
    std::unique_ptr<AudioBackend> backend;
    if (engine.desc().headless) {
        backend = std::make_unique<RecordingAudioBackend>();
    } else {
        backend = std::make_unique<MixerAudioBackend>();
    }
    return std::make_unique<AudioService>(
        std::move(backend), engine.desc().headless ? Opening::Now : Opening::AfterFirstFrame);
}

// Registered sources carry over to the new service, but their voices do not: the ids belong to the
// backend being dropped, so each source forgets them and is silent until played again.
AudioService* AudioService::Install(std::unique_ptr<AudioBackend> backend, Opening opening) {
    Engine* engine = Engine::instance;
    if (!engine) return nullptr;
    std::vector<Ref<AudioSource>> sources;
    bool paused = engine->paused();
    AudioService* old = engine->GetService<AudioService>();
    if (old) {
        sources = std::move(old->sources_);
        for (auto& ref : sources) {
            if (AudioSource* s = ref.get()) s->ForgetVoices();
        }
        // The old device closes before the new one opens.
        old->backend_ = std::make_unique<RecordingAudioBackend>();
    }
    auto* service =
        engine->ReplaceService(old, std::make_unique<AudioService>(std::move(backend), opening));
    service->sources_ = std::move(sources);
    // A new service starts out unpaused, so it is told of a pause already in force.
    if (paused) service->OnApplicationPause(true);
    return service;
}

RecordingAudioBackend* AudioService::recording() const {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

void AudioService::PollInput() {
    if (!waiting_) return;
    // Start-up loads a scene or two in its first frames; the device waits until two frames in
    // a row began with no load pending, so the screens those loads bring are drawn first.
    Engine* engine = Engine::instance;
    bool loading = engine && engine->scenes().hasPendingLoads();
    // A pending load starts the count again: polls that find quiet, loading, quiet, quiet count 1,
    // 0, 1, 2, and the device opens on the fourth.
    quietPolls_ = loading ? 0 : quietPolls_ + 1;
    if (quietPolls_ >= 2) OpenWaitingDevice();
}

void AudioService::OpenWaitingDevice() {
    std::unique_ptr<AudioBackend> device = std::move(waiting_);
    std::string error;
    if (!device->Open(error)) {
        Log::Warning(std::string("audio: the ") + device->name() + " device did not open (" +
                     error + "); sounds are recorded, not played");
        return;
    }
    // The cast holds because the constructor puts a recording in backend_ whenever it fills
    // waiting_.
    auto* standIn = static_cast<RecordingAudioBackend*>(backend_.get());
    Log::Info(std::string("audio: the ") + device->name() + " device opened");
    device->SetPaused(paused_);
    for (const auto& v : standIn->LiveVoices()) {
        // A voice the device will not start gets no entry. Its old id is then passed on unchanged
        // and, being unique in the process, names no other voice.
        if (VoiceId id = device->Start(v.clip, v.volume, v.loop, !v.loop)) {
            handedOver_[v.voice] = id;
        }
    }
    backend_ = std::move(device);
}

VoiceId AudioService::OnDevice(VoiceId voice) const {
    auto it = handedOver_.find(voice);
    return it == handedOver_.end() ? voice : it->second;
}

VoiceId AudioService::Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot) {
    return backend_->Start(clip, volume, loop, oneShot);
}

void AudioService::Stop(VoiceId voice) {
    // 0 means no voice, so sources may pass an id that was never started.
    if (voice) backend_->Stop(OnDevice(voice));
}

void AudioService::SetVolume(VoiceId voice, float volume) {
    if (voice) backend_->SetVolume(OnDevice(voice), volume);
}

bool AudioService::IsPlaying(VoiceId voice) const {
    return voice && backend_->IsPlaying(OnDevice(voice));
}

void AudioService::OnApplicationPause(bool paused) {
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioService::Register(AudioSource* source) {
    Ref<AudioSource> ref(source);
    // Sources register on every play, so a repeat must not add a second entry.
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end()) sources_.push_back(ref);
}

void AudioService::Unregister(AudioSource* source) {
    Ref<AudioSource> ref(source);
    std::erase(sources_, ref);
}

void AudioService::EndFrame() {
    // Volume and mute are plain fields (tuning tools write them directly), so levels are
    // brought to the device once a frame rather than on each write.
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
    // SyncVoices only queries voices and sets volumes, so sources_ does not change during this
    // loop.
    for (auto& ref : sources_) {
        if (AudioSource* s = ref.get()) s->SyncVoices(*this);
    }
}

}  // namespace pg
