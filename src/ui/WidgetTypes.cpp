/*
 * Registers each UI component type named below with the engine through one call. It keeps no state
 * of its own; RegisterType is a template used once per class, which is why the header of each
 * registered widget is included here. A new widget needs both its include and its line in the
 * function.
 */
#include "ui/WidgetTypes.h"

#include "platform/core/Reflector.h"
#include "ui/BackKeyButton.h"
#include "ui/CanvasManager.h"
#include "ui/DragStartListener.h"
#include "ui/Finger.h"
#include "ui/HideBasedOnOS.h"
#include "ui/HoldStartListener.h"
#include "ui/IconShape.h"
#include "ui/MenuLift.h"
#include "ui/PrivacyButtonHider.h"
#include "ui/ReplaceButtonBasedOnStoredSetting.h"
#include "ui/RotatePrompt.h"
#include "ui/SafeAreaAnchor.h"
#include "ui/StoredSettingText.h"
#include "ui/ToggleButton.h"

namespace pg {

void RegisterWidgetTypes() {
    RegisterType<CanvasManager>();
    RegisterType<ToggleButton>();
    RegisterType<StoredSettingText>();
    RegisterType<IconShape>();
    RegisterType<HideBasedOnOS>();
    RegisterType<PrivacyButtonHider>();
    RegisterType<ReplaceButtonBasedOnStoredSetting>();
    RegisterType<DragStartListener>();
    RegisterType<HoldStartListener>();
    RegisterType<Finger>();
    RegisterType<BackKeyButton>();
    RegisterType<RotatePrompt>();
    RegisterType<MenuLift>();
    RegisterType<SafeAreaAnchor>();
}

}  // namespace pg
