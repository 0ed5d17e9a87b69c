#pragma once
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace pg {

// Headless audio: keeps every start, stop and volume change with the unscaled time it
// happened, and plays nothing. A voice that does not loop ends after its clip's length of
// unpaused time.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Played {
        VoiceId voice = 0;
        std::string clip;
        float volume = 0.0f;
        double time = 0.0;
        bool oneShot = false;
        bool loop = false;
    };
    struct Stopped {
        VoiceId voice = 0;
        std::string clip;
        double time = 0.0;
    };

    const char* name() const override { return "recording"; }
    bool Open(std::string&) override { return true; }
    VoiceId Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

    // A voice still sounding, as a device taking over from this backend would start it.
    struct Live {
        VoiceId voice = 0;
        AudioClipRef clip;
        float volume = 0.0f;
        bool loop = false;
    };
    std::vector<Live> LiveVoices() const;

    const std::vector<Played>& plays() const { return plays_; }
    const std::vector<Stopped>& stops() const { return stops_; }
    int CountPlays(const std::string& clip) const;
    // Voices still sounding, by clip name, in start order.
    std::vector<std::string> Playing() const;
    // The level a voice has now (0 for an unknown voice).
    float VolumeOf(VoiceId voice) const;
    bool paused() const { return paused_; }
    void Clear();

private:
    struct Voice {
        VoiceId id;
        AudioClipRef clip;
        float volume;
        bool loop;
        double start;
        double pausedFor = 0.0;
        bool stopped = false;
    };
    const Voice* Find(VoiceId voice) const;
    double PausedSince() const;

    std::vector<Voice> voices_;
    std::vector<Played> plays_;
    std::vector<Stopped> stops_;
    bool paused_ = false;
    double pausedAt_ = 0.0;
};

}  // namespace pg
