/*
 * Simulates playback by the clock. Start adds a Voice for later lookups and a Played entry for the
 * history; Stop marks the voice and records it only if it was still sounding. Whether a voice
 * plays is worked out on demand from its start time, clip length and paused time.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include "platform/core/Time.h"

namespace pg {

VoiceId RecordingAudioBackend::Start(const AudioClipRef& clip, float volume, bool loop,
                                     bool oneShot) {
    if (!clip) return 0;
    VoiceId id = NextVoiceId();
    double now = Time::unscaledTime();
    // Finished voices are only kept for lookups; drop them before the list grows.
    if (voices_.size() > 256) {
        // Sounding voices stay, so the list can remain above 256. A dropped id reads as not
        // playing, with volume 0.
        std::erase_if(voices_, [this](const Voice& v) { return !IsPlaying(v.id); });
    }
    // Started at 12 in a pause begun at 10, a voice gets pausedFor -2; a resume at 15 adds 5,
    // leaving the 3 seconds it really waited.
    voices_.push_back({id, clip, volume, loop, now});
    // A voice started while paused waits for the resume like every other.
    if (paused_) voices_.back().pausedFor = -(now - pausedAt_);
    plays_.push_back({id, clip->name(), volume, now, oneShot, loop});
    return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
    for (auto& v : voices_) {
        if (v.id != voice || v.stopped) continue;
        // Ask before setting stopped, which makes IsPlaying false.
        bool wasPlaying = IsPlaying(voice);
        v.stopped = true;
        if (wasPlaying) stops_.push_back({voice, v.clip->name(), Time::unscaledTime()});
    }
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
    for (auto& v : voices_) {
        if (v.id == voice) v.volume = volume;
    }
}

// The pointer holds only until voices_ next changes.
const RecordingAudioBackend::Voice* RecordingAudioBackend::Find(VoiceId voice) const {
    for (const auto& v : voices_) {
        if (v.id == voice) return &v;
    }
    return nullptr;
}

double RecordingAudioBackend::PausedSince() const {
    return paused_ ? Time::unscaledTime() - pausedAt_ : 0.0;
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v || v->stopped) return false;
    if (v->loop) return true;
    // Started at 5 with 1.5 seconds paused, a voice has played 1.5 seconds at time 8, so a 2
    // second clip still sounds.
    double played = Time::unscaledTime() - v->start - v->pausedFor - PausedSince();
    return played < static_cast<double>(v->clip->length());
}

void RecordingAudioBackend::SetPaused(bool paused) {
    if (paused == paused_) return;
    double now = Time::unscaledTime();
    if (paused) {
        pausedAt_ = now;
    } else {
        // Played time is the same just before and after the resume, so a voice that had finished
        // does not come back.
        for (auto& v : voices_)
            v.pausedFor += now - pausedAt_;
    }
    paused_ = paused;
}

int RecordingAudioBackend::CountPlays(const std::string& clip) const {
    int n = 0;
    for (const auto& p : plays_)
        n += p.clip == clip ? 1 : 0;
    return n;
}

std::vector<std::string> RecordingAudioBackend::Playing() const {
    std::vector<std::string> out;
    for (const auto& v : voices_) {
        if (IsPlaying(v.id)) out.push_back(v.clip->name());
    }
    return out;
}

std::vector<RecordingAudioBackend::Live> RecordingAudioBackend::LiveVoices() const {
    std::vector<Live> live;
    for (const auto& v : voices_) {
        if (IsPlaying(v.id)) live.push_back({v.id, v.clip, v.volume, v.loop});
    }
    return live;
}

float RecordingAudioBackend::VolumeOf(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->volume : 0.0f;
}

// Clears the history only; voices and the pause state carry on.
void RecordingAudioBackend::Clear() {
    plays_.clear();
    stops_.clear();
}

}  // namespace pg
