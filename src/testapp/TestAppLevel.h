#pragma once
#include "platform/core/Core.h"

namespace pg {

class GridLayoutGroup;
class TestAppManager;

// A grid with one button per level of the build; a press stores that level and restarts the
// game scene.
class TestAppLevel : public Component {
    PG_COMPONENT(TestAppLevel)
public:
    static void Reflect(Reflector<TestAppLevel>& r);

    void Awake() override;

    void OnFirstSceneLoaded();
    // Stores the level and restarts the game scene there.
    static void ChooseLevel(int level);

    Ref<TestAppManager> testManager;
    Ref<GridLayoutGroup> layoutGroup;
    // An inactive button inside the overlay with a text label somewhere below it.
    Ref<GameObject> buttonTemplate;
    bool firstSceneLoaded = false;

private:
    // Adds a button per level; returns how many.
    int FillGrid();
};

}  // namespace pg
