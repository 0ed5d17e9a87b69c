#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/Selectable.h"

namespace pg {

// An on/off switch: a click flips isOn and tells onValueChanged; the graphic (a check mark)
// is drawn only while on.
class Toggle : public Selectable {
    PG_COMPONENT(Toggle)
public:
    static void Reflect(Reflector<Toggle>& r);

    Ref<Graphic> graphic;
    BasicEventList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Tells onValueChanged only on a change.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnEnable() override;
    void Update() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace pg
