/*
 * Plays clips through SDL_mixer. Start decodes a clip once into chunks_, picks an idle channel and
 * writes the new voice id into voiceOnChannel_, where the later calls look the channel up again.
 * Open must succeed before Start or SetPaused has any effect. SDL's audio thread enters only
 * through PostMix, which touches nothing but the two atomic counters.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"

namespace pg {

namespace {
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kInitialMixerChannels = 16;
constexpr int kMaxMixerChannels = 256;
}  // namespace

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    // Unhook first: the callback holds this object's address. Channels are then halted before the
    // chunks they read from are freed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : chunks_)
        Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, 1024) != 0) {
        error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        // Undo the subsystem start, so a failed Open leaves nothing held and can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    channelCount_ = Mix_AllocateChannels(kInitialMixerChannels);
    // The index is the mixer channel; 0 marks a channel that has had no voice or whose voice was
    // stopped.
    voiceOnChannel_.assign(static_cast<size_t>(channelCount_), 0);
    Mix_SetPostMix(&MixerAudioBackend::PostMix, this);
    return true;
}

void MixerAudioBackend::PostMix(void* self, uint8_t* stream, int length) {
    auto* backend = static_cast<MixerAudioBackend*>(self);
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    // length is in bytes and a sample takes two: 4096 bytes are 2048 samples, or 1024 stereo
    // frames.
    int count = length / 2;
    int peak = 0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    backend->framesMixed_ += static_cast<uint64_t>(count / kOutputChannels);
    int old = backend->peak_.load();
    // A failed exchange reloads old, so the loop ends once the peak is stored or a larger one is
    // found.
    while (peak > old && !backend->peak_.compare_exchange_weak(old, peak)) {
    }
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipRef& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    const auto& bytes = clip->bytes();
    Mix_Chunk* chunk =
        Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        Log::Warning("audio: cannot decode " + clip->path() + " (" + Mix_GetError() +
                     "); it stays silent");
    }
    // A failed decode is remembered too, so it is reported once.
    chunks_[clip.get()] = {clip, chunk};
    return chunk;
}

// Takes the first idle channel; a paused one still counts as playing. When none is idle the pool
// doubles from 16 up to 256 and the search runs again; at the cap the result is -1.
int MixerAudioBackend::FreeChannel() {
    for (int ch = 0; ch < channelCount_; ++ch) {
        if (!Mix_Playing(ch)) return ch;
    }
    if (channelCount_ >= kMaxMixerChannels) return -1;
    channelCount_ = Mix_AllocateChannels(std::min(channelCount_ * 2, kMaxMixerChannels));
    voiceOnChannel_.resize(static_cast<size_t>(channelCount_), 0);
    return FreeChannel();
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    // 0 marks empty slots, so without this check it would match one of them.
    if (voice == 0) return -1;
    for (size_t ch = 0; ch < voiceOnChannel_.size(); ++ch) {
        if (voiceOnChannel_[ch] == voice) return static_cast<int>(ch);
    }
    return -1;
}

// Returns 0 when nothing was started. The one-shot flag is ignored here.
VoiceId MixerAudioBackend::Start(const AudioClipRef& clip, float volume, bool loop, bool) {
    if (!open_ || !clip) return 0;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) {
        Log::Warning("audio: all " + std::to_string(kMaxMixerChannels) + " channels busy; " +
                     clip->name() + " is dropped");
        return 0;
    }
    // Set before playing, so the first samples already have the right level; 0.5 becomes 64 of
    // 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio: cannot play " + clip->name() + " (" + Mix_GetError() + ")");
        return 0;
    }
    // A newly played channel runs even after a global pause, so it is paused on its own.
    if (paused_) Mix_Pause(ch);
    VoiceId id = NextVoiceId();
    // This overwrites the id of a finished voice, which from then on no longer resolves to a
    // channel.
    voiceOnChannel_[static_cast<size_t>(ch)] = id;
    return id;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    voiceOnChannel_[static_cast<size_t>(ch)] = 0;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    int ch = ChannelOf(voice);
    if (ch >= 0) {
        Mix_Volume(ch,
                   static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }
}

// A finished voice keeps its slot until the channel is reused, so finding the slot is not enough.
bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (!open_ || paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace pg
