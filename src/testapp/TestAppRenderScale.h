#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Dropdown;

// The tuning overlay's choice of the 3D scene's resolution: steered by the frame time, or one
// of a few fixed shares of the screen.
class TestAppRenderScale : public Component {
    PG_COMPONENT(TestAppRenderScale)
public:
    static void Reflect(Reflector<TestAppRenderScale>& r);

    void Awake() override;
    void Select();

    // The options in their order; option 0 is "auto".
    static constexpr float kScales[] = {0.0f, 1.0f, 0.75f, 0.5f, 0.35f};
    static std::string Label(int option);

    Ref<Dropdown> dropdown;
};

}  // namespace pg
