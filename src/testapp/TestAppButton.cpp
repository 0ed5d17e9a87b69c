/*
 * Turns one long press into a spawned object by switching its own Update on and off. A press
 * zeroes the timer and enables the component, a release disables it, so separate short presses
 * never add up.
 */
#include "testapp/TestAppButton.h"

#include "platform/core/Reflector.h"

namespace pg {

void TestAppButton::Reflect(Reflector<TestAppButton>& r) {
    r.Field("timeButtonHeld", &TestAppButton::timeButtonHeld);
    r.Field("testAppManagerTemplate", &TestAppButton::testAppManagerTemplate);
    r.Method("OnButtonDown", &TestAppButton::OnButtonDown);
    r.Method("OnButtonUp", &TestAppButton::OnButtonUp);
}

void TestAppButton::Start() {
    // Counts only between a press and its release.
    SetEnabled(false);
}

void TestAppButton::OnButtonDown() {
    timeButtonHeld = 0.0f;
    SetEnabled(true);
}

void TestAppButton::OnButtonUp() {
    SetEnabled(false);
}

void TestAppButton::Update() {
    timeButtonHeld += Time::deltaTime();
    if (timeButtonHeld <= buttonHoldTime) return;
    SetEnabled(false);
    // A missing template skips only the spawn; the button is destroyed either way.
    if (testAppManagerTemplate) Object::Instantiate(testAppManagerTemplate.get());
    Object::Destroy(gameObject());
}

}  // namespace pg
