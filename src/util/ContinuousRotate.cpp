/*
 * Turns the object by the same rotation on each fixed step, without scaling by time.
 */
#include "util/ContinuousRotate.h"

#include "platform/core/Reflector.h"

namespace pg {

void ContinuousRotate::Reflect(Reflector<ContinuousRotate>& r) {
    r.Field("rotation", &ContinuousRotate::rotation);
}

void ContinuousRotate::FixedUpdate() {
    transform()->Rotate(rotation);
}

}  // namespace pg
