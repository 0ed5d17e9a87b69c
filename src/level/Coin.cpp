/*
 * Pays out a pick-up once: a Player-tagged collider entering, or a direct call of Collect, raises
 * the coin count, shows the effect and destroys the object.
 */
#include "level/Coin.h"

#include <climits>

#include "feedback/VibrationManager.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "progress/ScoreManager.h"

namespace pg {

void Coin::Reflect(Reflector<Coin>& r) {
    r.Method("Collect", &Coin::Collect);
}

void Coin::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) Collect();
}

void Coin::Collect() {
    if (collected_) return;
    collected_ = true;
    int coins = ScoreManager::Coins();
    // Tested by subtraction so the sum cannot overflow: at INT_MAX coins the count stays there.
    ScoreManager::SetCoins(coins > INT_MAX - coinValue ? INT_MAX : coins + coinValue);
    Transform* t = transform();
    // The effect is switched on before the loop below, which leaves no children to find.
    if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(true);
    // Children go to the top so the effect outlives the coin.
    while (t->childCount() > 0)
        t->GetChild(0)->SetParent(nullptr, true);
    if (VibrationManager::instance)
        VibrationManager::instance->Vibrate(VibrationManager::VibrationType::MediumImpact);
    Object::Destroy(gameObject());
}

}  // namespace pg
