/*
 * Offers the render scale as a dropdown whose option numbers are indices into kScales, with option
 * 0 meaning automatic. Awake fills the list and shows the renderer's present setting, and Select
 * applies the chosen option.
 */
#include "testapp/TestAppRenderScale.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "platform/core/Reflector.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Dropdown.h"

namespace pg {

void TestAppRenderScale::Reflect(Reflector<TestAppRenderScale>& r) {
    r.Field("dropdown", &TestAppRenderScale::dropdown);
    r.Method("Select", &TestAppRenderScale::Select);
}

std::string TestAppRenderScale::Label(int option) {
    if (option <= 0) return "auto";
    // Rounds to the nearest percent: 0.666 becomes "67%", not "66%". The option must be below the
    // size of kScales.
    return std::to_string(std::lround(kScales[option] * 100.0f)) + "%";
}

void TestAppRenderScale::Awake() {
    if (!dropdown.get()) dropdown = GetComponent<Dropdown>();
    Dropdown* d = dropdown.get();
    if (!d) return;
    d->ClearOptions();
    std::vector<std::string> labels;
    labels.reserve(std::size(kScales));
    for (int i = 0; i < int(std::size(kScales)); ++i)
        labels.push_back(Label(i));
    d->AddOptions(labels);
    // Shows what the renderer runs at now: auto, else the nearest fixed share.
    int shown = 0;
    // With shares of 0.5 and 0.75 and a renderer fixed at 0.6, the distances are 0.1 and 0.15, so
    // 0.5 is shown. On a tie the earlier option wins.
    if (RenderService* render = RenderService::instance;
        render && !render->renderScale().automatic()) {
        float best = 1e9f;
        for (int i = 1; i < int(std::size(kScales)); ++i) {
            float off = std::abs(kScales[i] - render->renderScale().value());
            if (off < best) best = off, shown = i;
        }
    }
    // Set quietly: a notification that reached Select would replace the renderer's 0.6 with the
    // 0.5 merely shown for it.
    d->SetValueWithoutNotify(shown);
}

void TestAppRenderScale::Select() {
    Dropdown* d = dropdown.get();
    RenderService* render = RenderService::instance;
    if (!d || !render) return;
    int option = d->value();
    // Out-of-range options fall back to automatic, which also keeps the index below within
    // kScales.
    if (option <= 0 || option >= int(std::size(kScales)))
        render->renderScale().SetAutomatic();
    else
        render->renderScale().SetFixed(kScales[option]);
}

}  // namespace pg
