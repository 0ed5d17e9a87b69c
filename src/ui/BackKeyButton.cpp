#include "ui/BackKeyButton.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Reflector.h"
#include "platform/core/Time.h"
#include "platform/render/UiDrawSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace pg {

std::vector<BackKeyButton*> BackKeyButton::enabled_;
uint64_t BackKeyButton::handledFrame_ = kNoFrame;

void BackKeyButton::Reflect(Reflector<BackKeyButton>& r) {
    r.Field("button", &BackKeyButton::button);
    r.Field("quit", &BackKeyButton::quit);
}

void BackKeyButton::OnEnable() {
    enabled_.push_back(this);
}

void BackKeyButton::OnDisable() {
    enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end());
    // A new engine counts frames from the start again.
    if (enabled_.empty()) handledFrame_ = kNoFrame;
}

namespace {
// Where an object comes in its canvas's drawing: parent before children, siblings in order.
int TreeIndex(const Transform* root, const Transform* target) {
    int index = 0;
    std::vector<const Transform*> stack{root};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (t == target) return index;
        ++index;
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return index;
}
}  // namespace

BackKeyButton* BackKeyButton::Top() {
    const std::vector<UiDrawSource*> order = UiDrawSource::InDrawOrder();
    BackKeyButton* top = nullptr;
    std::pair<long, int> topRank{-1, -1};
    for (BackKeyButton* b : enabled_) {
        Canvas* canvas = b->GetComponentInParent<Canvas>();
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        auto at = std::find(order.begin(), order.end(), static_cast<UiDrawSource*>(canvas));
        if (at == order.end()) continue;
        std::pair<long, int> rank{static_cast<long>(at - order.begin()),
                                  TreeIndex(canvas->transform(), b->transform())};
        if (rank > topRank) {
            topRank = rank;
            top = b;
        }
    }
    return top;
}

void BackKeyButton::Update() {
    // The first target to see the press decides for all: the press closes one panel only, even
    // when that brings back a screen whose own target updates later in the frame.
    if (!Input::GetBackDown() || handledFrame_ == Time::frameCount()) return;
    handledFrame_ = Time::frameCount();
    if (BackKeyButton* top = Top()) top->Act();
}

void BackKeyButton::Act() {
    if (quit) {
        Application::Quit();
        return;
    }
    Button* close = button ? button.get() : GetComponent<Button>();
    if (close) close->Press();
}

}  // namespace pg
