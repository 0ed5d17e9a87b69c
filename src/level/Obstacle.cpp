/*
 * Sets up an obstacle's clip, start point and speed once in Start, then either plays it or leaves
 * it stopped until a "Player" collider enters. Random draws are written back to
 * animationStartPercentage and animationSpeed, so Rewind and Resume later reuse the same values.
 * All playback goes through the player named by anim.
 */
#include "level/Obstacle.h"

#include "platform/anim/ClipPlayer.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

void Obstacle::Reflect(Reflector<Obstacle>& r) {
    r.Field("animateOnTrigger", &Obstacle::animateOnTrigger);
    r.Field("animationStartPercentage", &Obstacle::animationStartPercentage).Range(0.0f, 1.0f);
    r.Field("animationSpeed", &Obstacle::animationSpeed).Range(0.1f, 3.0f);
    r.Field("randomStartTime", &Obstacle::randomStartTime);
    r.Field("randomAnimationSpeed", &Obstacle::randomAnimationSpeed);
    r.Field("minRandomSpeed", &Obstacle::minRandomSpeed).Range(0.1f, 3.0f);
    r.Field("maxRandomSpeed", &Obstacle::maxRandomSpeed).Range(0.1f, 3.0f);
    r.Field("randomizeAnimation", &Obstacle::randomizeAnimation);
    r.Field("clips", &Obstacle::clips);
    r.Field("anim", &Obstacle::anim);
    r.Method("Pause", &Obstacle::Pause);
    r.Method("Resume", &Obstacle::Resume);
}

void Obstacle::Awake() {
    // The obstacle cannot animate without a player beside it; the scene still has to name it.
    if (!GetComponent<ClipPlayer>()) gameObject()->AddComponent<ClipPlayer>();
}

void Obstacle::Start() {
    ClipPlayer* player = anim.get();
    if (!player) return;
    if (randomizeAnimation && !clips.empty()) {
        // A null entry in clips leaves the player's own clip in place. The choice comes before the
        // time and speed below, which apply to the current clip.
        const AnimationClipRef& chosen = clips[Engine::instance->random().Index(clips.size())];
        if (chosen) {
            player->clip = chosen;
            player->AddClip(chosen, chosen->name);
        }
    }
    if (player->clip) {
        if (randomStartTime) animationStartPercentage = Engine::instance->random().Value();
        // The percentage is a fraction of the length: 0.25 of a 4-second clip starts it at 1
        // second.
        player->SetTime(player->length() * animationStartPercentage);
        if (randomAnimationSpeed) {
            // Sorting the limits lets them be given in either order.
            float lo = std::min(minRandomSpeed, maxRandomSpeed);
            float hi = std::max(minRandomSpeed, maxRandomSpeed);
            animationSpeed = Engine::instance->random().Range(lo, hi);
        }
        player->SetSpeed(animationSpeed);
    }
    if (animateOnTrigger) {
        player->playAutomatically = false;
        // Stop also rewinds, discarding the start time set above, so OnTriggerEnter has to set it
        // again.
        player->Stop();
    } else {
        player->PlayClip();
    }
}

void Obstacle::OnTriggerEnter(Collider* other) {
    if (!animateOnTrigger || !other || !other->CompareTag("Player")) return;
    ClipPlayer* player = anim.get();
    if (!player) return;
    player->PlayClip();
    Rewind();
}

// Does not check for a missing player; the caller must have done so.
void Obstacle::Rewind() {
    ClipPlayer* player = anim.get();
    player->SetTime(player->length() * animationStartPercentage);
}

void Obstacle::Pause() {
    if (ClipPlayer* player = anim.get()) player->SetSpeed(0.0f);
}

void Obstacle::Resume() {
    if (ClipPlayer* player = anim.get()) player->SetSpeed(animationSpeed);
}

}  // namespace pg
