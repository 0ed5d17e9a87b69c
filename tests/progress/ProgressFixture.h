#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace pg::test {

// A headless engine whose stored settings live in memory, with helpers to make the objects
// the score keeper and the upgrade screen talk to.
class ProgressTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetStderrEnabled(false);
    }

    StoredSettings& settings() { return engine->settings(); }

    // An animator whose controller has the named states, each a short clip; the first is
    // the default.
    Animator* MakeAnimator(GameObject* go, const std::vector<std::string>& states) {
        std::string json = R"({"states": [)";
        for (size_t i = 0; i < states.size(); ++i)
            json += (i ? "," : "") + std::string(R"({"name": ")") + states[i] +
                    R"(", "clip": {"length": 0.1}})";
        json += "]}";
        std::vector<std::string> errors;
        auto controller = AnimatorController::Parse("animations/test.json", json, errors);
        for (const auto& e : errors)
            ADD_FAILURE() << e;
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    // A component on an inactive object: its hooks stay quiet, references to it still work.
    template <class T>
    T* Dormant(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        return go->AddComponent<T>();
    }
};

}  // namespace pg::test
