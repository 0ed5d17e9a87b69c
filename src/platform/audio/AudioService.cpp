#include "platform/audio/AudioService.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace pg {

AudioService::AudioService(std::unique_ptr<AudioBackend> backend)
    : backend_(OpenOrRecord(std::move(backend))) {}

AudioService::~AudioService() = default;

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
    return std::make_unique<AudioService>(std::move(backend));
}

AudioService* AudioService::Install(std::unique_ptr<AudioBackend> backend) {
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
    auto* service = engine->ReplaceService(old, std::make_unique<AudioService>(std::move(backend)));
    service->sources_ = std::move(sources);
    if (paused) service->OnApplicationPause(true);
    return service;
}

RecordingAudioBackend* AudioService::recording() const {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

VoiceId AudioService::Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot) {
    return backend_->Start(clip, volume, loop, oneShot);
}

void AudioService::Stop(VoiceId voice) {
    if (voice) backend_->Stop(voice);
}

void AudioService::SetVolume(VoiceId voice, float volume) {
    if (voice) backend_->SetVolume(voice, volume);
}

bool AudioService::IsPlaying(VoiceId voice) const {
    return voice && backend_->IsPlaying(voice);
}

void AudioService::OnApplicationPause(bool paused) {
    paused_ = paused;
    backend_->SetPaused(paused);
}

void AudioService::Register(AudioSource* source) {
    Ref<AudioSource> ref(source);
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
    for (auto& ref : sources_) {
        if (AudioSource* s = ref.get()) s->SyncVoices(*this);
    }
}

}  // namespace pg
