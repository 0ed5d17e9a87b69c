#pragma once
#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

// One pointer event from a device backend or an input script; positions are pixels from the
// bottom-left corner of the screen.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0.0f};
};

// The primary pointer (first touch or left mouse button) as the frame sees it: went down this
// frame, held, went up this frame, position. A press and a release that arrive in one frame
// count as the press only; the release is kept for the next frame.
class Input {
public:
    void Queue(const PointerEvent& event) { pending_.push_back(event); }
    // A key pressed on a keyboard (developer tools only; the game itself is touch-driven), by
    // the device layer's key name ("F5", "C").
    void QueueKey(std::string name) { pendingKeys_.push_back(std::move(name)); }
    // Stage 1 of the frame: applies queued events up to the second change of state.
    void BeginFrame();
    void Reset();

    bool pointerDown() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }
    Vec2 pointerPosition() const { return position_; }
    Vec3 mousePosition() const { return Vec3(position_, 0.0f); }

    static Input& Current();
    // The pointer never reads outside this area: positions are clamped to it (the screen).
    static void SetPointerArea(int width, int height);
    static bool GetPointerDown() { return Current().down_; }
    static bool GetPointer() { return Current().held_; }
    static bool GetPointerUp() { return Current().up_; }
    static Vec2 PointerPosition() { return Current().position_; }
    // The key went down this frame.
    static bool GetKeyDown(std::string_view name) {
        const auto& keys = Current().keysDown_;
        return std::find(keys.begin(), keys.end(), name) != keys.end();
    }
    // Escape on a keyboard or the Back key of an Android phone went down this frame.
    static bool GetBackDown() { return GetKeyDown("Escape") || GetKeyDown("AC Back"); }

private:
    static Vec2 ClampToArea(Vec2 p);
    static int areaWidth_;
    static int areaHeight_;

    std::deque<PointerEvent> pending_;
    std::vector<std::string> pendingKeys_;
    std::vector<std::string> keysDown_;
    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    Vec2 position_{0.0f};
};

}  // namespace pg
