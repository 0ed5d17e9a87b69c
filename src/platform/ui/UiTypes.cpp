/*
 * Registers the concrete UI component types in a single call. The list is kept by hand, so a new
 * component needs its own include and its own line here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace pg {

// Selectable and Graphic, the bases that Toggle and Text name in Reflect, are not registered here
// themselves.
void RegisterUiTypes() {
    RegisterType<RectTransform>();
    RegisterType<Canvas>();
    RegisterType<CanvasScaler>();
    RegisterType<Image>();
    RegisterType<Text>();
    RegisterType<Button>();
    RegisterType<Toggle>();
    RegisterType<Slider>();
    RegisterType<Dropdown>();
    RegisterType<DropdownItem>();
    RegisterType<GridLayoutGroup>();
    RegisterType<EventTrigger>();
    RegisterType<ColorPicker>();
}

}  // namespace pg
