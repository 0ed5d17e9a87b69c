#include "ui/RotatePrompt.h"

#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/render/Screen.h"

namespace pg {

void RotatePrompt::Reflect(Reflector<RotatePrompt>& r) {
    r.Field("panel", &RotatePrompt::panel);
    r.Field("maxAspect", &RotatePrompt::maxAspect);
}

void RotatePrompt::Start() {
    // Before the first frame is drawn, so a game started sideways never shows its own layout.
    Follow();
}

void RotatePrompt::Update() {
    Follow();
}

void RotatePrompt::Follow() {
    GameObject* go = panel.get();
    if (!go || Screen::height() <= 0) return;
    const bool sideways = Screen::width() > maxAspect * Screen::height();
    if (go->activeSelf() == sideways) return;
    go->SetActive(sideways);
    Log::Info(sideways ? "rotate prompt shown" : "rotate prompt hidden");
}

}  // namespace pg
