/*
 * Turns the object by the same authored rotation in every physics step.
 */
#include "util/ContinuousRotate.h"

namespace pg {

void ContinuousRotate::Reflect(Reflector<ContinuousRotate>& r) {
    r.Field("rotation", &ContinuousRotate::rotation);
}

void ContinuousRotate::FixedUpdate() {
    transform()->Rotate(rotation);
}

}  // namespace pg
