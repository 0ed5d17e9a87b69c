#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

class Engine;
class GameObject;
class Graphic;

// Turns the frame's pointer state (core Input) into UI events. The first enabled canvas to
// update in a frame runs it, so it happens in the Update stage without a service of its own.
//
// Per frame: the topmost raycast target under the pointer (highest canvas sorting order,
// then the last drawn) decides the hit object; enter/exit follow it while the pointer is
// held or the mouse moves, down goes to it, drag goes to the pressed object while the
// pointer moves, up goes to the pressed object and click only when the release lands on
// that same object. State is static because there is one pointer; it resets when the last
// canvas goes away or another engine takes over.
class UiEventSystem {
public:
    static void Process();
    // The object that takes events at a screen point (null over no raycast target).
    static GameObject* RaycastTarget(const Vec2& screen, Graphic** hitGraphic = nullptr);
    // True while the pointer is over a raycast target: game code ignores such touches.
    static bool IsPointerOverUi();
    static GameObject* pressedObject() { return pressed_.get(); }
    static GameObject* hoveredObject() { return hovered_.get(); }
    // The selectable pressed last, until a press lands elsewhere.
    static GameObject* selectedObject() { return selected_.get(); }
    static void SetSelected(GameObject* object);
    static void Reset();

private:
    template <class Fn>
    static void Send(GameObject* target, Fn&& fn);

    static const Engine* engine_;
    static uint64_t lastFrame_;
    static Ref<GameObject> pressed_;
    static Ref<GameObject> hovered_;
    static Ref<GameObject> selected_;
    static Vec2 lastPosition_;
    static Vec2 pressPosition_;
    static bool overUi_;
};

}  // namespace pg
