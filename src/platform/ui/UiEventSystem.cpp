#include "platform/ui/UiEventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace pg {

const Engine* UiEventSystem::engine_ = nullptr;
uint64_t UiEventSystem::lastFrame_ = 0;
Ref<GameObject> UiEventSystem::pressed_;
Ref<GameObject> UiEventSystem::hovered_;
Ref<GameObject> UiEventSystem::selected_;
Vec2 UiEventSystem::lastPosition_{0.0f};
Vec2 UiEventSystem::pressPosition_{0.0f};
bool UiEventSystem::overUi_ = false;

void UiEventSystem::Reset() {
    engine_ = nullptr;
    lastFrame_ = 0;
    pressed_ = nullptr;
    hovered_ = nullptr;
    selected_ = nullptr;
    lastPosition_ = pressPosition_ = Vec2(0.0f);
    overUi_ = false;
}

void UiEventSystem::SetSelected(GameObject* object) {
    selected_ = object;
}

bool UiEventSystem::IsPointerOverUi() {
    return overUi_;
}

namespace {
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    }
    return false;
}
}  // namespace

GameObject* UiEventSystem::RaycastTarget(const Vec2& screen, Graphic** hitGraphic) {
    std::vector<Canvas*> canvases = Canvas::enabledCanvases();
    // Stable: among equal sorting orders the canvas enabled later draws later, so it is on top.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder > b->sortingOrder;
    });
    std::vector<Graphic*> hits;
    for (Canvas* canvas : canvases) {
        hits.clear();
        canvas->Raycast(screen, hits);
        if (hits.empty()) continue;
        Graphic* top = hits.back();
        if (hitGraphic) *hitGraphic = top;
        for (Transform* t = top->transform(); t; t = t->parent()) {
            if (HasHandler(t->gameObject())) return t->gameObject();
        }
        // A target without a handler still blocks what lies beneath it.
        return nullptr;
    }
    if (hitGraphic) *hitGraphic = nullptr;
    return nullptr;
}

template <class Fn>
void UiEventSystem::Send(GameObject* target, Fn&& fn) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    }
    // A handler may destroy or switch off others while it runs; check each before its turn.
    for (const auto& h : handlers) {
        Component* c = h.get();
        auto* handler = dynamic_cast<PointerHandler*>(c);
        if (handler && c->isActiveAndEnabled()) fn(*handler);
    }
}

void UiEventSystem::Process() {
    Engine* engine = Engine::instance;
    if (engine != engine_) {
        Reset();
        engine_ = engine;
    }
    uint64_t frame = Time::frameCount();
    if (frame == lastFrame_) return;
    lastFrame_ = frame;

    for (Canvas* canvas : Canvas::enabledCanvases())
        canvas->RebuildLayout();

    const Vec2 pos = Input::PointerPosition();
    const bool down = Input::GetPointerDown();
    const bool held = Input::GetPointer();
    const bool up = Input::GetPointerUp();
    PointerEventData e;
    e.position = pos;
    e.delta = pos - lastPosition_;
    e.pressPosition = pressPosition_;
    const bool moved = e.delta != Vec2(0.0f);
    lastPosition_ = pos;

    Graphic* hitGraphic = nullptr;
    GameObject* hit = RaycastTarget(pos, &hitGraphic);
    overUi_ = hitGraphic != nullptr;

    auto setHover = [&](GameObject* next) {
        GameObject* prev = hovered_.get();
        if (prev == next) return;
        hovered_ = next;
        Send(prev, [&](PointerHandler& h) { h.OnPointerExit(e); });
        Send(next, [&](PointerHandler& h) { h.OnPointerEnter(e); });
    };

    if (down || held || moved) setHover(hit);

    if (down) {
        pressPosition_ = e.pressPosition = pos;
        pressed_ = hit;
        GameObject* selectable = hit && hit->GetComponent<Selectable>() ? hit : nullptr;
        selected_ = selectable;
        Send(hit, [&](PointerHandler& h) { h.OnPointerDown(e); });
    } else if (held && moved) {
        Send(pressed_.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    }

    if (up) {
        GameObject* pressed = pressed_.get();
        pressed_ = nullptr;
        Send(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
        if (pressed && pressed == hit)
            Send(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
        // A finger lifted is no longer over anything; a mouse regains hover when it moves.
        setHover(nullptr);
    }
}

}  // namespace pg
