#include "platform/ui/UiEventSystem.h"

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/render/UiDrawSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace pg {

UiEventSystem* UiEventSystem::Find() {
    return Engine::instance ? Engine::instance->GetService<UiEventSystem>() : nullptr;
}

UiEventSystem* UiEventSystem::Get() {
    if (!Engine::instance) return nullptr;
    if (UiEventSystem* existing = Find()) return existing;
    return Engine::instance->AddService(std::make_unique<UiEventSystem>());
}

void UiEventSystem::Reset() {
    pressed_ = nullptr;
    hovered_ = nullptr;
    selected_ = nullptr;
    lastPosition_ = pressPosition_ = Vec2(0.0f);
    overUi_ = pressOnPanel_ = false;
}

namespace {
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (c->isActiveAndEnabled() && ComponentCast<PointerHandler>::From(c.get())) return true;
    }
    return false;
}
}  // namespace

GameObject* UiEventSystem::RaycastTarget(const Vec2& screen, bool* blocked, bool* onPanel) const {
    if (blocked) *blocked = false;
    if (onPanel) *onPanel = false;
    const std::vector<UiDrawSource*> order = UiDrawSource::InDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* canvas = dynamic_cast<Canvas*>(*it);
        if (!canvas) {
            if (!(*it)->BlocksPointer(screen)) continue;
            if (blocked) *blocked = true;
            if (onPanel) *onPanel = true;
            return nullptr;
        }
        if (!canvas->isActiveAndEnabled()) continue;
        Graphic* top = canvas->TopRaycastTarget(screen);
        if (!top) continue;
        if (blocked) *blocked = true;
        for (Transform* t = top->transform(); t; t = t->parent()) {
            if (HasHandler(t->gameObject())) return t->gameObject();
        }
        // A target without a handler still blocks what lies beneath it.
        return nullptr;
    }
    return nullptr;
}

template <class Fn>
void UiEventSystem::Send(GameObject* target, Fn&& fn) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (ComponentCast<PointerHandler>::From(c.get())) handlers.emplace_back(c.get());
    }
    // A handler may destroy or switch off others while it runs; check each before its turn.
    for (const auto& h : handlers) {
        Component* c = h.get();
        auto* handler = dynamic_cast<PointerHandler*>(c);
        if (handler && c->isActiveAndEnabled()) fn(*handler);
    }
}

void UiEventSystem::Process() {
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

    // The draw lays everything out once a frame. Here only for what a hit test or this
    // frame's Start and Update may read: a pointer that moved or changed state, a canvas not
    // yet laid out, objects switched on or off since the last pass. A still pointer over a UI that
    // moved is answered afresh anyway: each canvas's cached hit lapses when it changes.
    // Without a renderer (tests, tools) nothing else lays out, so this pass always does.
    const bool drawn = UiDrawSource::pass() != drawPass_;
    drawPass_ = UiDrawSource::pass();
    const bool fresh = down || up || moved || !drawn || Graphic::epoch() != layoutEpoch_;
    for (Canvas* canvas : Canvas::enabledCanvases()) {
        // An enabled root lays out its nested canvases too.
        Canvas* root = canvas->rootCanvas();
        if (root != canvas && root->isActiveAndEnabled()) continue;
        if (fresh || !canvas->laidOut()) canvas->RebuildLayout();
    }
    layoutEpoch_ = Graphic::epoch();

    bool blocked = false;
    bool onPanel = false;
    GameObject* hit = RaycastTarget(pos, &blocked, &onPanel);
    overUi_ = blocked;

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
        pressOnPanel_ = onPanel;
        GameObject* selectable = hit && hit->GetComponent<Selectable>() ? hit : nullptr;
        selected_ = selectable;
        Send(hit, [&](PointerHandler& h) { h.OnPointerDown(e); });
    } else if (held && moved) {
        Send(pressed_.get(), [&](PointerHandler& h) { h.OnDrag(e); });
    }

    if (up) {
        GameObject* pressed = pressed_.get();
        pressed_ = nullptr;
        pressOnPanel_ = false;
        Send(pressed, [&](PointerHandler& h) { h.OnPointerUp(e); });
        if (pressed && pressed == hit)
            Send(pressed, [&](PointerHandler& h) { h.OnPointerClick(e); });
        // A finger lifted is no longer over anything; a mouse regains hover when it moves.
        setHover(nullptr);
    }
}

}  // namespace pg
