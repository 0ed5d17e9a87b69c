#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Input.h"

union SDL_Event;

namespace pg {

// Turns SDL mouse and touch events into primary-pointer events. The primary pointer is the
// first finger down or the left mouse button; SDL's mouse events made from touches (and touch
// events made from the mouse) are dropped so one press never counts twice. Positions become
// drawable pixels from the bottom-left corner.
class SdlInput {
public:
    // An SDL mouse or touch event in plain terms, so the rules below can be tested without SDL.
    struct Raw {
        enum class Type { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp };
        Type type = Type::MouseMove;
        uint32_t mouseId = 0;  // which mouse; kTouchMouseId when SDL made it from a touch
        int button = 1;        // 1 = left
        int64_t touchId = 0;   // which touch device; kMouseTouchId when SDL made it from the mouse
        int64_t fingerId = 0;
        float x = 0, y = 0;  // mouse: window units from the top left; touch: 0..1
    };
    static constexpr uint32_t kTouchMouseId = 0xFFFFFFFFu;
    static constexpr int64_t kMouseTouchId = -1;

    // The window's logical size (mouse units) and drawable size (pixels).
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Appends what the event means for the pointer; true when it was a pointer event.
    bool Translate(const SDL_Event& event, std::vector<PointerEvent>& out);
    bool Handle(const Raw& raw, std::vector<PointerEvent>& out);
    void Reset();

private:
    Vec2 FromWindow(float x, float y) const;
    Vec2 FromNormalised(float x, float y) const;

    int windowWidth_ = 1, windowHeight_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    bool mouseDown_ = false;
    bool touchActive_ = false;
    int64_t touchFinger_ = 0;
};

}  // namespace pg
