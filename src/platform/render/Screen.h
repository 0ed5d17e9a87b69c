#pragma once

namespace pg {

// The size of the drawable in pixels. The window sets it; headless runs keep the portrait
// default so layouts and screen mapping behave as on a phone.
//
// Beside the size: the edges a notch, rounded corners or a home indicator take (the safe
// insets, drawable pixels) and the drawable pixels per point (a point is a CSS pixel in the
// browser, a window unit on a desktop, 1/160 inch on a phone), so what a finger touches can
// keep its physical size at any density.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 1170;

    struct Insets {
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float left = 0.0f;
        bool operator==(const Insets&) const = default;
    };

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { dpi_ = dpi; }

    static const Insets& safeInsets() { return insets_; }
    // What the platform reports (each frame); ignored once pinned.
    static void SetSafeInsets(const Insets& insets);
    // Fixed for the rest of the run (--safe-insets: tests and screenshots).
    static void PinSafeInsets(const Insets& insets);

    static float pixelRatio() { return pixelRatio_; }
    static void SetPixelRatio(float ratio);
    static void PinPixelRatio(float ratio);
    // Drawable pixels for a length in points.
    static float Points(float points) { return points * pixelRatio_; }

    // "T,R,B,L" (four numbers, none negative); false when it is not that.
    static bool ParseInsets(const char* text, Insets& out);

    static void Reset();

private:
    static int width_;
    static int height_;
    static float dpi_;
    static Insets insets_;
    static bool insetsPinned_;
    static float pixelRatio_;
    static bool ratioPinned_;
};

}  // namespace pg
