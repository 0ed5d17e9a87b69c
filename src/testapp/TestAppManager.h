#pragma once
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Slot.h"

namespace pg {

class Button;

// The root of the tuning overlay: one per run of the app, kept across scene loads, telling
// its panels after every load. Its first opening turns the publisher's banner and
// interstitials off for testers.
class TestAppManager : public Component, public Slot<TestAppManager> {
    PG_COMPONENT(TestAppManager)
public:
    static void Reflect(Reflector<TestAppManager>& r);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void FirstTime();
    void OpenMenu(GameObject* menu);
    void SettingsSetActive(bool active);

    // The manager on the root of a panel's overlay.
    static TestAppManager* Of(const Component* panel);

    Ref<GameObject> menuPanel;
    std::vector<Ref<GameObject>> menus;
    std::vector<Ref<Button>> menuButtons;
    EventList OnSceneLoaded;

private:
    bool duplicate_ = false;
    int loadedListener_ = 0;
};

}  // namespace pg
