#pragma once
#include "platform/core/Core.h"

namespace pg {

// A settings switch that starts in the state stored under its object's name (on only for
// exactly 1) and then follows its own clicks; the click list flips the stored value beside it.
class ToggleButton : public Component {
    PG_COMPONENT(ToggleButton)
public:
    static void Reflect(Reflector<ToggleButton>& r);

    void Start() override;
    void Toggle();

    Ref<GameObject> onImage;
    Ref<GameObject> offImage;
    bool active = false;

private:
    void Show();
};

}  // namespace pg
