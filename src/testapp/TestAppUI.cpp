/*
 * Shows or hides parts of the level interface according to a list of switches. On waking and after
 * each scene load, Initialize points the first entries at the current scene's objects, then
 * UpdateUISettings applies every switch to its target. That order matters: applied first, the
 * switches would act on the previous targets.
 */
#include "testapp/TestAppUI.h"

#include "ads/SkipButton.h"
#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progress/ProgressManager.h"
#include "testapp/TestAppManager.h"

namespace pg {

void TestAppUI::TestAppUIToggle::Reflect(Reflector<TestAppUIToggle>& r) {
    r.Field("toggle", &TestAppUIToggle::toggle);
    r.Field("targetObject", &TestAppUIToggle::targetObject);
    r.Field("hideComponentsMode", &TestAppUIToggle::hideComponentsMode);
    r.Field("zeroAlphaComponents", &TestAppUIToggle::zeroAlphaComponents);
}

void TestAppUI::Reflect(Reflector<TestAppUI>& r) {
    r.Field("testManager", &TestAppUI::testManager);
    r.Field("uiToggles", &TestAppUI::uiToggles);
    r.Method("Initialize", &TestAppUI::Initialize);
    r.Method("UpdateUISettings", &TestAppUI::UpdateUISettings);
    r.Method("OnSceneLoaded", &TestAppUI::OnSceneLoaded);
}

void TestAppUI::Awake() {
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppUI::OnSceneLoaded);
    Initialize();
    UpdateUISettings();
}

void TestAppUI::OnSceneLoaded() {
    Initialize();
    UpdateUISettings();
}

void TestAppUI::Initialize() {
    // A list shorter than the element's index is left alone, so a layout may have fewer switches.
    auto point = [this](UIElement at, GameObject* target) {
        auto index = static_cast<size_t>(at);
        if (index < uiToggles.size()) uiToggles[index].targetObject = target;
    };
    // The bar sleeps in the game canvas until play starts, so a fresh scene has no instance
    // yet: find it asleep.
    ProgressManager* progress = ProgressManager::instance;
    if (!progress) progress = FindObjectOfType<ProgressManager>(true);
    if (progress) point(UIElement::ProgressBar, progress->gameObject());
    PlayManager* pm = PlayManager::instance;
    // Without a play manager, entries 1 to 3 keep the targets they had.
    if (!pm) return;
    if (Image* pose = pm->poseImage.get()) {
        // The pose picture sits in a frame inside its panel: the panel goes as a whole.
        Transform* frame = pose->transform()->parent();
        if (Transform* panel = frame ? frame->parent() : nullptr)
            point(UIElement::PoseImage, panel->gameObject());
    }
    // Entries 2 and 3 have no name in UIElement and go by position. This one takes the finish
    // button even when it is empty, while the others change only when their object is found.
    if (uiToggles.size() > 2) uiToggles[2].targetObject = pm->finishButton;
    if (SkipButton* skip = pm->skipButton.get(); skip && uiToggles.size() > 3)
        uiToggles[3].targetObject = skip->gameObject();
}

void TestAppUI::UpdateUISettings() {
    for (const TestAppUIToggle& entry : uiToggles)
        Apply(entry);
}

void TestAppUI::Apply(const TestAppUIToggle& entry) {
    GameObject* target = entry.targetObject.get();
    Toggle* toggle = entry.toggle.get();
    // An entry lacking its switch or its target is skipped.
    if (!target || !toggle) return;
    bool on = toggle->isOn();
    // The plain mode turns the whole object off. The other leaves it active and hides only the
    // pictures and texts at or below it.
    if (!entry.hideComponentsMode) {
        target->SetActive(on);
        return;
    }
    float alpha = on ? 1.0f : 0.0f;
    for (Image* image : target->GetComponentsInChildren<Image>()) {
        if (entry.zeroAlphaComponents) {
            // The image stays enabled and merely turns transparent. Alpha becomes exactly 0 or 1,
            // whatever it was before.
            image->color.a = alpha;
        } else {
            image->SetEnabled(on);
        }
    }
    for (Text* text : target->GetComponentsInChildren<Text>()) {
        if (entry.zeroAlphaComponents) text->color.a = alpha;
        // Texts are enabled or disabled in both variants, unlike images, which get either the
        // alpha or the enabled flag.
        text->SetEnabled(on);
    }
}

}  // namespace pg
