#include "platform/core/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace pg {

int Input::areaWidth_ = 540;
int Input::areaHeight_ = 1170;

void Input::SetPointerArea(int width, int height) {
    areaWidth_ = width;
    areaHeight_ = height;
}

Vec2 Input::ClampToArea(Vec2 p) {
    // A script or a driver may hand over anything; the game only ever sees a point on screen.
    auto clampAxis = [](float v, int size) {
        if (!std::isfinite(v)) return 0.0f;
        return std::clamp(v, 0.0f, static_cast<float>(size));
    };
    return {clampAxis(p.x, areaWidth_), clampAxis(p.y, areaHeight_)};
}

Input& Input::Current() {
    static Input idle;  // read when no engine runs: nothing pressed
    return Engine::instance ? Engine::instance->input() : idle;
}

void Input::BeginFrame() {
    keysDown_.clear();
    keysDown_.swap(pendingKeys_);
    down_ = false;
    up_ = false;
    bool changed = false;
    while (!pending_.empty()) {
        const PointerEvent& e = pending_.front();
        bool isChange = (e.kind == PointerEvent::Kind::Down && !held_) ||
                        (e.kind == PointerEvent::Kind::Up && held_);
        if (isChange && changed) break;  // one change of state per frame
        position_ = ClampToArea(e.position);
        if (e.kind == PointerEvent::Kind::Down && !held_) {
            down_ = held_ = true;
            changed = true;
        } else if (e.kind == PointerEvent::Kind::Up && held_) {
            up_ = true;
            held_ = false;
            changed = true;
        }
        pending_.pop_front();
    }
}

void Input::Reset() {
    pending_.clear();
    pendingKeys_.clear();
    keysDown_.clear();
    down_ = held_ = up_ = false;
}

}  // namespace pg
