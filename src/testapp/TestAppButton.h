#pragma once
#include "platform/core/Core.h"

namespace pg {

// The hidden button in the game's interface: held for more than buttonHoldTime seconds of
// game time, it opens the tuning overlay and goes away for the rest of the scene.
class TestAppButton : public Component {
    PG_COMPONENT(TestAppButton)
public:
    static void Reflect(Reflector<TestAppButton>& r);

    void Start() override;
    void Update() override;

    void OnButtonDown();
    void OnButtonUp();

    float timeButtonHeld = 0.0f;
    TemplateRef testAppManagerTemplate;
    float buttonHoldTime = 7.0f;
};

}  // namespace pg
