#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipSampler.h"
#include "platform/core/Component.h"
#include "platform/core/Reflector.h"

namespace pg {

// Plays single clips by name on scaled time, one at a time: the simple player that level
// pieces drive directly (time, speed, play and stop). Each clip keeps its own time and
// speed; `clip` is the one Play() starts and the one time() and speed() speak of.
class ClipPlayer : public Component {
    PG_COMPONENT(ClipPlayer)
public:
    struct ClipState {
        std::string name;
        AnimationClipRef clip;
        double time = 0.0;
        float speed = 1.0f;
        bool playing = false;
        bool fresh = false;
        ClipSampler sampler;
    };

    AnimationClipRef clip;
    std::vector<AnimationClipRef> clips;
    bool playAutomatically = true;

    static void Reflect(Reflector<ClipPlayer>& r) {
        r.Field("clip", &ClipPlayer::clip);
        r.Field("clips", &ClipPlayer::clips);
        r.Field("playAutomatically", &ClipPlayer::playAutomatically);
        r.Method("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play));
        r.Method("Stop", &ClipPlayer::Stop);
    }

    // Plays `clip`, keeping its time (a finished clip starts over). False without a clip.
    bool PlayClip();
    void Play() { PlayClip(); }
    // Plays the clip registered under name and stops the others; unknown names are logged.
    bool Play(const std::string& name);
    // Stops every clip and rewinds it.
    void Stop();
    // Registers a clip under a name (replacing one of the same name).
    void AddClip(const AnimationClipRef& added, const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    ClipState* GetState(const std::string& name);

    // Of the current clip; 0 without one.
    float time() const;
    void SetTime(float seconds);
    float speed() const;
    void SetSpeed(float s);
    float length() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    ClipState* StateOf(const AnimationClipRef& c);
    const ClipState* CurrentState() const;
    void Begin(ClipState& s);

    std::vector<std::unique_ptr<ClipState>> states_;
};

}  // namespace pg
