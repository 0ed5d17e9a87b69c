#pragma once
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace pg {

// The real device through SDL2_mixer: one decoded chunk per clip, one mixer channel per
// voice (a looping source keeps its channel until stopped, one-shots take any free one).
class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;

    const char* name() const override { return "SDL2_mixer"; }
    bool Open(std::string& error) override;
    VoiceId Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

    // What the device has mixed so far: frames and the loudest sample, as the audio thread
    // saw them. Proof that sound really went through the mixer.
    uint64_t framesMixed() const { return framesMixed_.load(); }
    int peakSample() const { return peak_.load(); }
    const std::string& driver() const { return driver_; }

private:
    struct Chunk {
        AudioClipRef clip;  // keeps the bytes alive as long as the chunk
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const AudioClipRef& clip);
    int ChannelOf(VoiceId voice) const;
    int FreeChannel();
    static void PostMix(void* self, uint8_t* stream, int length);

    bool open_ = false;
    bool paused_ = false;
    int channelCount_ = 0;
    std::string driver_;
    std::unordered_map<const AudioClip*, Chunk> chunks_;
    std::vector<VoiceId> voiceOnChannel_;
    std::atomic<uint64_t> framesMixed_{0};
    std::atomic<int> peak_{0};
};

}  // namespace pg
