#pragma once
#include "platform/core/Core.h"

namespace pg {

class Slider;

// A value in 0..1 shown on a slider (the upgrades' level bars).
class ProgressBar : public Component {
    PG_COMPONENT(ProgressBar)
public:
    static void Reflect(Reflector<ProgressBar>& r);

    float Value() const { return _value; }
    // Keeps the value in 0..1; the slider gets it as given and applies its own range.
    void SetValue(float value);

    float _value = 0.0f;
    Ref<Slider> slider;
};

}  // namespace pg
