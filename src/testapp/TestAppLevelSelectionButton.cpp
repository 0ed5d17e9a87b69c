/*
 * Writes the current level into a text below this object, worded by
 * TestAppLevelDropdown::LevelLabel so that both show a level alike.
 */
#include "testapp/TestAppLevelSelectionButton.h"

#include "platform/core/Reflector.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"
#include "testapp/TestAppLevelDropdown.h"
#include "testapp/TestAppManager.h"

namespace pg {

void TestAppLevelSelectionButton::Reflect(Reflector<TestAppLevelSelectionButton>& r) {
    r.Method("OnSceneLoaded", &TestAppLevelSelectionButton::OnSceneLoaded);
}

void TestAppLevelSelectionButton::Awake() {
    testManager = TestAppManager::Of(this);
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppLevelSelectionButton::OnSceneLoaded);
    text = GetComponentInChildren<Text>(true);
    // The text is looked up first because OnSceneLoaded writes to it. With no ScoreManager yet,
    // the label keeps its authored text until a scene load.
    if (ScoreManager::instance) OnSceneLoaded();
}

void TestAppLevelSelectionButton::OnSceneLoaded() {
    if (Text* t = text.get()) t->text = TestAppLevelDropdown::LevelLabel(ScoreManager::level);
}

}  // namespace pg
