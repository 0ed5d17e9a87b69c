/*
 * Reduces mouse and touch events to one stream of Down, Move and Up for a single pointer.
 * Translate copies an SDL event into a Raw, and Handle decides from two shared flags, mouse held
 * and finger held, whether it counts; while one device holds the pointer, presses from the other
 * are dropped. SetSizes has to be kept up to date, since positions are scaled with the sizes it
 * stored.
 */
#include "platform/app/SdlInput.h"

#include <SDL.h>

#include <algorithm>

namespace pg {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // At least 1, because FromWindow divides by the window size.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

// Forgets a held press without sending an Up; a later release is then dropped as unmatched.
void SdlInput::Reset() {
    mouseDown_ = false;
    touchActive_ = false;
}

Vec2 SdlInput::FromWindow(float x, float y) const {
    float sx = float(drawableWidth_) / windowWidth_, sy = float(drawableHeight_) / windowHeight_;
    // With an 800x600 window on a 1600x1200 drawable, mouse (100, 50) becomes (200, 1100): scaled
    // by 2, with y counted from the bottom.
    return {x * sx, (windowHeight_ - y) * sy};
}

Vec2 SdlInput::FromNormalised(float x, float y) const {
    return {x * drawableWidth_, (1.0f - y) * drawableHeight_};
}

// The header repeats these SDL values so that it need not include SDL; a mismatch stops the build.
static_assert(SdlInput::kTouchMouseId == SDL_TOUCH_MOUSEID);
static_assert(SdlInput::kMouseTouchId == static_cast<int64_t>(SDL_MOUSE_TOUCHID));

bool SdlInput::Translate(const SDL_Event& e, std::vector<PointerEvent>& out) {
    using T = Raw::Type;
    Raw raw;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            raw.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
            raw.mouseId = e.button.which;
            raw.button = e.button.button;
            raw.x = float(e.button.x);
            raw.y = float(e.button.y);
            break;
        case SDL_MOUSEMOTION:
            raw.type = T::MouseMove;
            raw.mouseId = e.motion.which;
            raw.x = float(e.motion.x);
            raw.y = float(e.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            raw.type = e.type == SDL_FINGERDOWN ? T::FingerDown
                       : e.type == SDL_FINGERUP ? T::FingerUp
                                                : T::FingerMove;
            raw.touchId = e.tfinger.touchId;
            raw.fingerId = e.tfinger.fingerId;
            raw.x = e.tfinger.x;
            raw.y = e.tfinger.y;
            break;
        default:
            return false;
    }
    return Handle(raw, out);
}

bool SdlInput::Handle(const Raw& r, std::vector<PointerEvent>& out) {
    using K = PointerEvent::Kind;
    using T = Raw::Type;
    switch (r.type) {
        case T::MouseDown:
        case T::MouseUp: {
            if (r.mouseId == kTouchMouseId || r.button != 1 || touchActive_) return false;
            bool down = r.type == T::MouseDown;
            // A repeated press, or a release with no press before it, changes nothing.
            if (down == mouseDown_) return false;
            mouseDown_ = down;
            out.push_back({down ? K::Down : K::Up, FromWindow(r.x, r.y)});
            return true;
        }
        case T::MouseMove:
            if (r.mouseId == kTouchMouseId || touchActive_) return false;
            out.push_back({K::Move, FromWindow(r.x, r.y)});
            return true;
        case T::FingerDown:
            if (r.touchId == kMouseTouchId || touchActive_ || mouseDown_) return false;
            touchActive_ = true;
            touchFinger_ = r.fingerId;
            out.push_back({K::Down, FromNormalised(r.x, r.y)});
            return true;
        case T::FingerMove:
        case T::FingerUp:
            // Only the finger that began the press is followed. Once it lifts, another finger
            // still down does not take over; a new FingerDown is needed.
            if (r.touchId == kMouseTouchId || !touchActive_ || r.fingerId != touchFinger_)
                return false;
            if (r.type == T::FingerUp) touchActive_ = false;
            out.push_back({r.type == T::FingerUp ? K::Up : K::Move, FromNormalised(r.x, r.y)});
            return true;
    }
    return false;
}

}  // namespace pg
