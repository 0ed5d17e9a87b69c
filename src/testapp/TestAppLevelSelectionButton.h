#pragma once
#include "platform/core/Core.h"

namespace pg {

class TestAppManager;
class Text;

// A label with the level being played, refreshed after every scene load.
class TestAppLevelSelectionButton : public Component {
    PG_COMPONENT(TestAppLevelSelectionButton)
public:
    static void Reflect(Reflector<TestAppLevelSelectionButton>& r);

    void Awake() override;

    void OnSceneLoaded();

    Ref<TestAppManager> testManager;
    Ref<Text> text;
};

}  // namespace pg
