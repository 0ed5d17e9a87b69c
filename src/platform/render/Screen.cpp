/*
 * Stores the drawable size, at least 1x1, and passes each new size to Input so that the pointer
 * area matches what is drawn.
 */
#include "platform/render/Screen.h"

#include <algorithm>

#include "platform/core/Input.h"

namespace pg {

int Screen::width_ = Screen::kDefaultWidth;
int Screen::height_ = Screen::kDefaultHeight;
float Screen::dpi_ = 160.0f;

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    Input::SetPointerArea(width_, height_);
}

void Screen::Reset() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    dpi_ = 160.0f;
    Input::SetPointerArea(width_, height_);
}

}  // namespace pg
