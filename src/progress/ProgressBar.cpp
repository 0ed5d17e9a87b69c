/*
 * Keeps a progress value clamped to 0..1, so 1.2 is stored as 1, and notifies the slider if one is
 * set.
 */
#include "progress/ProgressBar.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Slider.h"

namespace pg {

void ProgressBar::Reflect(Reflector<ProgressBar>& r) {
    r.Field("_value", &ProgressBar::_value);
    r.Field("slider", &ProgressBar::slider);
}

void ProgressBar::SetValue(float value) {
    _value = math::Clamp01(value);
    if (Slider* s = slider.get()) s->SetValue(value);
}

}  // namespace pg
