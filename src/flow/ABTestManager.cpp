/*
 * Applies each listed variation once, on Awake, by showing one group of scene objects and
 * destroying the other. PlayManager::balancing must therefore hold its final value before this
 * component wakes. Empty references are passed over.
 */
#include "flow/ABTestManager.h"

#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"

namespace pg {

namespace {

void ShowAll(const std::vector<Ref<GameObject>>& objects) {
    for (const auto& o : objects) {
        if (GameObject* go = o.get()) go->SetActive(true);
    }
}

void DestroyAll(const std::vector<Ref<GameObject>>& objects) {
    for (const auto& o : objects) {
        if (GameObject* go = o.get()) Object::Destroy(go);
    }
}

}  // namespace

void ABTestManager::TestVariation::Reflect(Reflector<TestVariation>& r) {
    r.Field("losingEnabled", &TestVariation::losingEnabled);
    r.Field("doOppositeIfDifferentValue", &TestVariation::doOppositeIfDifferentValue);
    r.Field("setActiveObjects", &TestVariation::setActiveObjects);
    r.Field("deleteObjects", &TestVariation::deleteObjects);
}

void ABTestManager::Reflect(Reflector<ABTestManager>& r) {
    r.Field("tests", &ABTestManager::tests);
}

void ABTestManager::Awake() {
    for (const TestVariation& t : tests) {
        // With losingEnabled true and balancing true, deleteObjects go and setActiveObjects show.
        // With balancing false the groups swap roles if doOppositeIfDifferentValue is set;
        // otherwise both stay as the scene has them.
        if (PlayManager::balancing == t.losingEnabled) {
            DestroyAll(t.deleteObjects);
            ShowAll(t.setActiveObjects);
        } else if (t.doOppositeIfDifferentValue) {
            ShowAll(t.deleteObjects);
            DestroyAll(t.setActiveObjects);
        }
    }
}

}  // namespace pg
