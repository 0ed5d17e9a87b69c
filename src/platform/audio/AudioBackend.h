#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace pg {

// A playing sound. Ids are unique for the process, so an id from a replaced backend never
// names a voice of the new one; 0 is no voice.
using VoiceId = uint64_t;

// The device edge of audio: start, stop and level voices. The service and the sources above
// it are the same whichever backend serves.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // False with a reason when the device cannot be used.
    virtual bool Open(std::string& error) = 0;
    // 0 when the clip cannot be played. oneShot only informs recording.
    virtual VoiceId Start(const AudioClipRef& clip, float volume, bool loop, bool oneShot) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetPaused(bool paused) = 0;

protected:
    static VoiceId NextVoiceId() { return ++lastVoice_; }

private:
    static inline std::atomic<VoiceId> lastVoice_{0};
};

}  // namespace pg
