#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

// Switches scene objects on or off by cohort: a variation applies when balancing matches its
// losingEnabled, or in reverse when asked to.
class ABTestManager : public Component {
    PG_COMPONENT(ABTestManager)
public:
    struct TestVariation {
        static constexpr const char* kTypeName = "TestVariation";
        static void Reflect(Reflector<TestVariation>& r);
        bool losingEnabled = false;
        bool doOppositeIfDifferentValue = false;
        std::vector<Ref<GameObject>> setActiveObjects;
        std::vector<Ref<GameObject>> deleteObjects;
    };

    static void Reflect(Reflector<ABTestManager>& r);

    void Awake() override;

    std::vector<TestVariation> tests;
};

}  // namespace pg
