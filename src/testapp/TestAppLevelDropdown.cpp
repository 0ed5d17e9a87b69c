/*
 * Keeps a dropdown in step with the level list and the current level. OnSceneLoaded rebuilds the
 * options and selects the current level, and SelectLevel turns the chosen option back into a level
 * number and hands it to TestAppLevel.
 */
#include "testapp/TestAppLevelDropdown.h"

#include <vector>

#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Dropdown.h"
#include "progress/ScoreManager.h"
#include "testapp/TestAppLevel.h"
#include "testapp/TestAppManager.h"
#include "util/StringTable.h"

namespace pg {

void TestAppLevelDropdown::Reflect(Reflector<TestAppLevelDropdown>& r) {
    r.Field("testManager", &TestAppLevelDropdown::testManager);
    r.Method("SelectLevel", &TestAppLevelDropdown::SelectLevel);
    r.Method("OnSceneLoaded", &TestAppLevelDropdown::OnSceneLoaded);
}

std::string TestAppLevelDropdown::LevelLabel(int level) {
    return StringTable::Tr("Level {}", level);
}

void TestAppLevelDropdown::Awake() {
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.AddListener(this, &TestAppLevelDropdown::OnSceneLoaded);
    // Must be set before the direct call below, as OnSceneLoaded returns at once without a
    // dropdown.
    dropdown = GetComponent<Dropdown>();
    // An overlay opened in a level lists its levels at once rather than after the next load.
    if (PlayManager::instance) OnSceneLoaded();
}

void TestAppLevelDropdown::OnSceneLoaded() {
    Dropdown* d = dropdown.get();
    if (!d) return;
    // Cleared first, or every scene load would append the whole list again.
    d->ClearOptions();
    std::vector<std::string> labels;
    if (PlayManager* pm = PlayManager::instance) {
        for (int n = 1; n <= pm->totalLevels; ++n)
            labels.push_back(LevelLabel(n));
    }
    d->AddOptions(labels);
    // Options count from 0 and levels from 1: level 5 is option 4.
    d->SetValue(ScoreManager::level - 1);
}

void TestAppLevelDropdown::SelectLevel() {
    Dropdown* d = dropdown.get();
    if (!d || d->options.empty()) return;
    int n = d->value() + 1;
    // Also ends a call caused by OnSceneLoaded setting the value, which would otherwise restart
    // the scene after each load.
    if (n == ScoreManager::level) return;
    Log::Info("lvl selected");
    TestAppLevel::ChooseLevel(n);
}

}  // namespace pg
