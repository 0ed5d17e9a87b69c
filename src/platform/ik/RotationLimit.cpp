/*
 * Captures the bone's current local rotation as the zero its limit measures from.
 */
#include "platform/ik/RotationLimit.h"

#include "platform/core/Transform.h"

namespace pg {

void RotationLimit::StoreDefaultLocalRotation() {
    defaultLocalRotation_ = transform()->localRotation();
}

}  // namespace pg
