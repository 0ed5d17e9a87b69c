/*
 * Passes presses, clicks and drags on a row or the blocker to the owning Dropdown, which keeps the
 * scroll and selection state. Events are dropped when the dropdown reference is empty.
 */
#include "platform/ui/DropdownItem.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Dropdown.h"

namespace pg {

void DropdownItem::Reflect(Reflector<DropdownItem>& r) {
    r.Field("dropdown", &DropdownItem::dropdown);
    r.Field("index", &DropdownItem::index);
}

void DropdownItem::OnPointerDown(const PointerEventData&) {
    if (Dropdown* d = dropdown.get()) d->OnItemPressed();
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
    if (Dropdown* d = dropdown.get()) d->OnItemClicked(index);
}

void DropdownItem::OnDrag(const PointerEventData& e) {
    if (Dropdown* d = dropdown.get()) d->OnListDragged(e.delta.y);
}

}  // namespace pg
