#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Button;

// Escape, or the Back key of a phone, closes the panel on top: the topmost active target on
// screen (by the canvases' draw order, then tree order) presses its panel's close button, the
// same as a tap on it. One on a whole screen with `quit` set ends the app instead, when none of
// that screen's panels is open above it.
class BackKeyButton : public Component {
    PG_COMPONENT(BackKeyButton)
public:
    static void Reflect(Reflector<BackKeyButton>& r);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    Ref<Button> button;  // the panel's close button; this object's own when unset
    bool quit = false;

    // The target the Back key goes to now, or null.
    static BackKeyButton* Top();

private:
    void Act();

    static constexpr uint64_t kNoFrame = ~uint64_t{0};
    static std::vector<BackKeyButton*> enabled_;
    static uint64_t handledFrame_;
};

}  // namespace pg
