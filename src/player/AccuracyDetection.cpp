/*
 * Shows the level's accuracy as a coloured percentage. Start gathers the player controllers and
 * subscribes to the IK service's solved event; a solve with the pointer down then makes
 * MeasureSolved refresh the controllers, read the combined score from ScoreManager and hand it to
 * Show. OnDestroy takes the subscription back.
 */
#include "player/AccuracyDetection.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Reflector.h"
#include "platform/ik/IkService.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg {

void AccuracyDetection::Reflect(Reflector<AccuracyDetection>& r) {
    r.Field("text", &AccuracyDetection::text);
    r.Field("gradient", &AccuracyDetection::gradient);
}

void AccuracyDetection::Start() {
    pcs.clear();
    for (PlayerController* pc : FindObjectsOfType<PlayerController>())
        pcs.push_back(pc);
    Show(0.0f);
    if (IkService* ik = IkService::Find())
        ik->solved.AddListener(this, &AccuracyDetection::MeasureSolved);
}

void AccuracyDetection::OnDestroy() {
    if (IkService* ik = IkService::Find())
        ik->solved.RemoveListener(this, &AccuracyDetection::MeasureSolved);
}

void AccuracyDetection::MeasureSolved() {
    if (!isActiveAndEnabled() || !Input::GetPointer()) return;
    for (const Ref<PlayerController>& pc : pcs) {
        if (pc) pc->UpdateAccuracy(false);
    }
    Show(ScoreManager::instance ? ScoreManager::instance->accuracy : 0.0f);
}

void AccuracyDetection::Show(float accuracy) {
    if (!text) return;
    // An accuracy of 0.456 gives v = 45.6, printed as "46%", while the gradient is read at the
    // unrounded 0.456.
    float v = accuracy * 100.0f;
    char buf[32];
    // Whole percent, halves away from zero like the usual "F0" format.
    std::snprintf(buf, sizeof buf, "%.0f%%", static_cast<double>(std::round(v)));
    text->text = buf;
    text->color = gradient.Evaluate(v / 100.0f);
}

}  // namespace pg
