/*
 * Holds the process-wide screen size, safe insets and pixel ratio, cleaning values on their way
 * in. A pinned value ignores the ordinary setter until Reset or another pin, and size changes are
 * passed on to Input.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Input.h"

namespace pg {

int Screen::width_ = Screen::kDefaultWidth;
int Screen::height_ = Screen::kDefaultHeight;
float Screen::dpi_ = 160.0f;
Screen::Insets Screen::insets_;
bool Screen::insetsPinned_ = false;
float Screen::pixelRatio_ = 1.0f;
bool Screen::ratioPinned_ = false;

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    Input::SetPointerArea(width_, height_);
}

namespace {
float NonNegative(float v) {
    // The finite test has to come first, because std::max(NaN, 0.0f) returns NaN.
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}
}  // namespace

void Screen::SetSafeInsets(const Insets& insets) {
    if (insetsPinned_) return;
    insets_ = {NonNegative(insets.top), NonNegative(insets.right), NonNegative(insets.bottom),
               NonNegative(insets.left)};
}

void Screen::PinSafeInsets(const Insets& insets) {
    // Lifting the pin first lets the new value through the setter, clamping included, even over an
    // earlier pin.
    insetsPinned_ = false;
    SetSafeInsets(insets);
    insetsPinned_ = true;
}

void Screen::SetPixelRatio(float ratio) {
    if (ratioPinned_) return;
    // Below 1 would shrink a handle under its size on an ordinary screen.
    pixelRatio_ = std::isfinite(ratio) ? std::max(ratio, 1.0f) : 1.0f;
}

void Screen::PinPixelRatio(float ratio) {
    ratioPinned_ = false;
    SetPixelRatio(ratio);
    ratioPinned_ = true;
}

bool Screen::ParseInsets(const char* text, Insets& out) {
    float v[4];
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        v[i] = std::strtof(p, &end);
        // end == p means strtof found no number.
        if (end == p || !std::isfinite(v[i]) || v[i] < 0.0f) return false;
        p = end;
        // "10,0,20,0" gives top 10 and bottom 20; "10,0,20" fails here, where the third number
        // lacks its comma.
        if (i < 3 && *p++ != ',') return false;
    }
    // Trailing text, even a space, is refused. On failure out keeps its old contents.
    if (*p != '\0') return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void Screen::Reset() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    dpi_ = 160.0f;
    insets_ = {};
    insetsPinned_ = false;
    pixelRatio_ = 1.0f;
    ratioPinned_ = false;
    Input::SetPointerArea(width_, height_);
}

}  // namespace pg
