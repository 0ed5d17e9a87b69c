/*
 * Registers the test overlay's component types with the engine's type registry in one call.
 */
#include "testapp/TestAppTypes.h"

#include "platform/core/Reflector.h"
#include "testapp/ColorPickerAdjustment.h"
#include "testapp/TestAppButton.h"
#include "testapp/TestAppCamera.h"
#include "testapp/TestAppColors.h"
#include "testapp/TestAppLevel.h"
#include "testapp/TestAppLevelDropdown.h"
#include "testapp/TestAppLevelSelectionButton.h"
#include "testapp/TestAppManager.h"
#include "testapp/TestAppRenderScale.h"
#include "testapp/TestAppSkyAndWaterColor.h"
#include "testapp/TestAppSound.h"
#include "testapp/TestAppUI.h"

namespace pg {

// A new overlay component needs its header above and a line here. TestAppUIToggle has no line of
// its own: it is a plain struct that TestAppUI holds by value, not a component.
void RegisterTestAppTypes() {
    RegisterType<TestAppButton>();
    RegisterType<TestAppManager>();
    RegisterType<TestAppSound>();
    RegisterType<TestAppUI>();
    RegisterType<TestAppLevel>();
    RegisterType<TestAppLevelDropdown>();
    RegisterType<TestAppLevelSelectionButton>();
    RegisterType<TestAppColors>();
    RegisterType<TestAppSkyAndWaterColor>();
    RegisterType<ColorPickerAdjustment>();
    RegisterType<TestAppCamera>();
    RegisterType<TestAppRenderScale>();
}

}  // namespace pg
