#pragma once

namespace pg {

// The size of the drawable in pixels. The window sets it; headless runs keep the portrait
// default so layouts and screen mapping behave as on a phone.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 1170;

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi; }
    static void Reset();

private:
    static int width_;
    static int height_;
    static float dpi_;
};

}  // namespace pg
