/*
 * Fills a grid with numbered buttons, each of which stores its level and restarts the game. Awake
 * tries to fill the grid straight away and, if that yields nothing, waits for one scene load to
 * try again. The count returned by FillGrid links the two paths: 0 means that nothing was added.
 */
#include "testapp/TestAppLevel.h"

#include <cstdlib>

#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "platform/core/Reflector.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"
#include "testapp/TestAppManager.h"

namespace pg {

void TestAppLevel::Reflect(Reflector<TestAppLevel>& r) {
    r.Field("layoutGroup", &TestAppLevel::layoutGroup);
    r.Field("buttonTemplate", &TestAppLevel::buttonTemplate);
    r.Method("OnFirstSceneLoaded", &TestAppLevel::OnFirstSceneLoaded);
}

void TestAppLevel::Awake() {
    Log::Info("AWAKE");
    testManager = TestAppManager::Of(this);
    // An overlay made before any level scene (at start-up) has no levels to list yet: the
    // first scene load fills it then. One made in a level fills at once, and only once.
    if (FillGrid() == 0) {
        if (TestAppManager* m = testManager.get())
            m->OnSceneLoaded.AddListener(this, &TestAppLevel::OnFirstSceneLoaded);
    }
}

void TestAppLevel::OnFirstSceneLoaded() {
    // The flag and the removed listener both keep a later load from adding the same buttons a
    // second time.
    if (firstSceneLoaded) return;
    Log::Info("FIRST SCENE LOADED");
    firstSceneLoaded = true;
    if (TestAppManager* m = testManager.get())
        m->OnSceneLoaded.RemoveListener(this, &TestAppLevel::OnFirstSceneLoaded);
    FillGrid();
}

int TestAppLevel::FillGrid() {
    PlayManager* pm = PlayManager::instance;
    GameObject* original = buttonTemplate.get();
    GridLayoutGroup* grid = layoutGroup.get();
    // A missing manager, template or grid reports 0, which Awake takes as a reason to wait for a
    // scene load.
    if (!pm || !original || !grid) return 0;
    // Levels count from 1: a totalLevels of 3 gives objects "Level 1" to "Level 3" with the labels
    // "1" to "3".
    for (int n = 1; n <= pm->totalLevels; ++n) {
        GameObject* copy = Object::Instantiate(original, grid->transform());
        copy->SetName("Level " + std::to_string(n));
        copy->SetActive(true);
        Ref<Text> label = copy->GetComponentInChildren<Text>(true);
        if (label) label->text = std::to_string(n);
        if (Button* b = copy->GetComponentInChildren<Button>(true)) {
            b->onClick.AddCallback(
                [label] {
                    // The level is read from the label at the moment of the press, so the label
                    // must stay a bare number: "12" gives 12, while "Level 12" would give 0. A
                    // button without a label does nothing.
                    if (Text* t = label.get()) ChooseLevel(std::atoi(t->text.c_str()));
                },
                this);
        }
    }
    return pm->totalLevels;
}

void TestAppLevel::ChooseLevel(int level) {
    // Stored before the restart, so the value is already in the settings when the restart begins.
    // With no GameController the level is stored and nothing restarts.
    Engine::instance->settings().SetInt(SettingKeys::kLevel, level);
    if (GameController* gc = GameController::instance) gc->Restart("Game Scene", 0.3f, true);
}

}  // namespace pg
