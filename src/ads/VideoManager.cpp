/*
 * At start, switches off the progress manager's object and whatever hideables already holds, then
 * halves the time scale, which affects the whole game.
 */
#include "ads/VideoManager.h"

#include "platform/core/Reflector.h"
#include "progress/ProgressManager.h"

namespace pg {

void VideoManager::Reflect(Reflector<VideoManager>&) {}

void VideoManager::Start() {
    if (ProgressManager* progress = ProgressManager::instance)
        hideables.push_back(progress->gameObject());
    for (const Ref<GameObject>& h : hideables) {
        if (GameObject* go = h.get()) go->SetActive(false);
    }
    Time::SetTimeScale(0.5f);
}

}  // namespace pg
