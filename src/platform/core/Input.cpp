#include "platform/core/Input.h"

#include "platform/core/Engine.h"

namespace pg {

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
        position_ = e.position;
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
