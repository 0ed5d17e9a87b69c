#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

class Dropdown;
template <class T>
class Reflector;

// One row of an open dropdown list (or, with index -1, the blocker behind it).
class DropdownItem : public Component, public PointerHandler {
    PG_COMPONENT(DropdownItem)
public:
    static void Reflect(Reflector<DropdownItem>& r);

    Ref<Dropdown> dropdown;
    int index = -1;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
};

}  // namespace pg
