#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

// Start-up, once per run of the app: first-run defaults, the cohort, the app-wide flags and
// managers, then the game scene.
class InitializationManager : public Component {
    PG_COMPONENT(InitializationManager)
public:
    static constexpr const char* kNoBalancing = "NoBalancing";
    static constexpr const char* kLowFrequency = "LowFrequency";
    static constexpr const char* kHighFrequency = "HighFrequency";

    static void Reflect(Reflector<InitializationManager>& r);

    void Start() override;

    // The level the next start-up begins at; 0 leaves the stored one (`--level N` sets it).
    static int startLevel;

    std::vector<Ref<GameObject>> persistentObjects;
    TemplateRef testManagerTemplate;

private:
    void FirstTimeSetup();
    void InitializeABTest();
};

}  // namespace pg
