/*
 * Shifts its object by translation, in units per second: 5 over a 0.02 s step moves it 0.1.
 */
#include "control/TranslatePosition.h"

#include "platform/core/Reflector.h"

namespace pg {

void TranslatePosition::Reflect(Reflector<TranslatePosition>& r) {
    r.Field("translation", &TranslatePosition::translation);
}

void TranslatePosition::FixedUpdate() {
    transform()->Translate(translation * Time::fixedDeltaTime(), true);
}

}  // namespace pg
