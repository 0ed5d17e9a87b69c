#pragma once
#include <string>

#include "platform/core/Core.h"

namespace pg {

class Dropdown;
class TestAppManager;

// A dropdown of every level; choosing one other than the current level stores it and
// restarts the game scene.
class TestAppLevelDropdown : public Component {
    PG_COMPONENT(TestAppLevelDropdown)
public:
    static void Reflect(Reflector<TestAppLevelDropdown>& r);

    void Awake() override;

    void SelectLevel();
    void OnSceneLoaded();

    // "Level n" in the shown language, the overlay's name for level n.
    static std::string LevelLabel(int level);

    Ref<TestAppManager> testManager;
    Ref<Dropdown> dropdown;
};

}  // namespace pg
