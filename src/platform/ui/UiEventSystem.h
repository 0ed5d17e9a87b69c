#pragma once

#include <cstdint>

#include "platform/core/EngineService.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

class GameObject;
class Graphic;

// Turns the frame's pointer state (core Input) into UI events, as the engine's "ui events"
// stage: right after input and scene loads, before any Start or Update, so every component
// of the frame sees the same hover, press and "over UI" answer. The first canvas to be
// enabled adds the service to its engine; its state lives here, one pointer per engine.
//
// Per frame: the topmost draw source under the pointer, in the renderer's own draw order
// (UiDrawSource::InDrawOrder, walked from the top), decides: over a canvas, its last-drawn
// raycast target gives the hit object; over an advert panel the press stops there. Enter/exit
// follow the hit while the pointer is held or the mouse moves, down goes to it, drag goes to
// the pressed object while the pointer moves, up goes to the pressed object and click only
// when the release lands on that same object.
class UiEventSystem : public EngineService {
public:
    // The engine's event system, added on first use (null without an engine).
    static UiEventSystem* Get();
    // The engine's event system if it has one yet.
    static UiEventSystem* Find();

    const char* serviceName() const override { return "ui events"; }
    void DispatchUiEvents() override { Process(); }

    void Process();
    // The object that takes events at a screen point (null over no raycast target).
    // `onPanel` tells an advert panel's stop from a canvas's.
    GameObject* RaycastTarget(const Vec2& screen, bool* blocked = nullptr,
                              bool* onPanel = nullptr) const;
    // True while the pointer is over a raycast target or an advert panel: game code ignores
    // such touches.
    bool IsPointerOverUi() const { return overUi_; }
    GameObject* pressedObject() const { return pressed_.get(); }
    // The press held now went down over an advert panel (the publisher's own views, which
    // have no objects to be pressed).
    bool pressBeganOnPanel() const { return pressOnPanel_; }
    GameObject* hoveredObject() const { return hovered_.get(); }
    // The selectable pressed last, until a press lands elsewhere.
    GameObject* selectedObject() const { return selected_.get(); }
    void SetSelected(GameObject* object) { selected_ = object; }
    void Reset();

private:
    template <class Fn>
    static void Send(GameObject* target, Fn&& fn);

    Ref<GameObject> pressed_;
    Ref<GameObject> hovered_;
    Ref<GameObject> selected_;
    Vec2 lastPosition_{0.0f};
    Vec2 pressPosition_{0.0f};
    bool overUi_ = false;
    bool pressOnPanel_ = false;
    uint64_t layoutEpoch_ = ~uint64_t{0};
    uint64_t drawPass_ = 0;
};

}  // namespace pg
