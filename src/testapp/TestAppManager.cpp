/*
 * Keeps a single overlay alive and passes the engine's scene-loaded event on to its panels. The
 * first instance takes the slot and survives scene loads; a later one marks itself as a duplicate
 * and is destroyed. Panels find the manager through Of or a reference and subscribe to its
 * OnSceneLoaded, so only the manager listens to the engine.
 */
#include "testapp/TestAppManager.h"

#include "flow/SettingKeys.h"
#include "flow/StoredFlags.h"
#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/Button.h"

namespace pg {

void TestAppManager::Reflect(Reflector<TestAppManager>& r) {
    r.Field("menuPanel", &TestAppManager::menuPanel);
    r.Field("menus", &TestAppManager::menus);
    r.Field("menuButtons", &TestAppManager::menuButtons);
    r.Field("OnSceneLoaded", &TestAppManager::OnSceneLoaded);
    r.Method("FirstTime", &TestAppManager::FirstTime);
    r.Method("OpenMenu", &TestAppManager::OpenMenu);
    r.Method("SettingsSetActive", &TestAppManager::SettingsSetActive);
}

TestAppManager* TestAppManager::Of(const Component* panel) {
    // The manager must sit on the topmost object above the panel; callers test the result for
    // null.
    return panel->transform()->root()->gameObject()->GetComponent<TestAppManager>();
}

void TestAppManager::Awake() {
    if (instance && instance != this) {
        // Start checks this flag, so a duplicate that still gets there neither runs FirstTime nor
        // touches its menu panel. Returning here also leaves the slot with the first manager.
        duplicate_ = true;
        Object::Destroy(gameObject());
        return;
    }
    Object::DontDestroyOnLoad(gameObject());
    TakeSlot();
    loadedListener_ = Engine::instance->scenes().AddSceneLoadedListener(
        [this](Scene*, LoadSceneMode) { OnSceneLoaded.Invoke(); }, this);
}

void TestAppManager::Start() {
    if (duplicate_) return;
    // FirstTime sets this marker itself, so it runs once for as long as the settings are kept.
    if (!StoredFlags::MarkerSet(Engine::instance->settings(), SettingKeys::kTestApp)) FirstTime();
    SettingsSetActive(false);
}

void TestAppManager::OnDestroy() {
    // A duplicate never took the slot or added a listener, so it has nothing to give back.
    if (instance != this) return;
    LeaveSlot();
    Engine::instance->scenes().RemoveSceneLoadedListener(loadedListener_);
}

void TestAppManager::FirstTime() {
    Engine::instance->settings().SetInt(SettingKeys::kTestApp, 1);
    Tessaly::AdsManager::HideBanner();
    Tessaly::AdsManager::DisableBannerAndInterstitial();
    Tessaly::OmbrelCrossPromo::Hide();
}

void TestAppManager::OpenMenu(GameObject* menu) {
    // Closes every page before opening one, so at most one of the listed pages shows; a null menu
    // just closes them all.
    for (const Ref<GameObject>& page : menus) {
        if (GameObject* go = page.get()) go->SetActive(false);
    }
    if (menu) menu->SetActive(true);
    for (const Ref<Button>& button : menuButtons) {
        if (Button* b = button.get()) b->SetInteractable(true);
    }
}

void TestAppManager::SettingsSetActive(bool active) {
    if (GameObject* panel = menuPanel.get()) panel->SetActive(active);
}

}  // namespace pg
