#pragma once
#include "platform/core/Core.h"

namespace pg {

class Animator;

// The revive offer, created on the first death of an attempt. Its countdown declines for the
// player unless the revive was pressed.
class ReviveCanvas : public Component {
    PG_COMPONENT(ReviveCanvas)
public:
    static void Reflect(Reflector<ReviveCanvas>& r);

    void Awake() override;

    void Revive();
    void Dismiss();
    void CountDownFinish();
    void DestroyCanvas();

    Ref<Animator> animator;
    bool pressedRevive = false;
    Ref<GameObject> loadingIcon;
    Ref<GameObject> reviveText;
    Ref<GameObject> videoImage;
};

}  // namespace pg
