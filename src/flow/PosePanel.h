#pragma once
#include "platform/core/Core.h"

namespace pg {

// Keeps the pose picture (and its caption) to the posing: gone once a course's ride starts,
// over which it would hide the rider, and whenever an end card is up.
class PosePanel : public Component {
    PG_COMPONENT(PosePanel)
public:
    static void Reflect(Reflector<PosePanel>& r);

    void LateUpdate() override;

    // Whether the picture belongs on screen now.
    static bool Wanted();

    Ref<GameObject> panel;
};

}  // namespace pg
