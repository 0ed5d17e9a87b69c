#pragma once

namespace pg {

// The share of the drawable's width and height the 3D scene is drawn at (then stretched over
// the screen, the UI drawn sharp on top). Fixed, or steered by the frame time: down a step
// after a second over budget, up a step after two seconds well under it. It never moves while
// a finger is down, so a drag never sees the picture change under it.
class RenderScale {
public:
    static constexpr float kMin = 0.35f;
    static constexpr float kMax = 1.0f;
    static constexpr float kStep = 0.85f;

    // The fixed starting scale for a device pixel ratio: whole below 1.5, then what keeps the
    // pixel count of a 1.5 screen (about a half at 3).
    static float ForPixelRatio(float ratio);

    float value() const { return value_; }
    bool automatic() const { return automatic_; }
    // A fixed scale (clamped to [kMin, kMax]); automatic is off.
    void SetFixed(float scale);
    // Steered from value() on.
    void SetAutomatic();
    // Once a frame with the last frame's time and whether a pointer is held.
    void Update(double frameSeconds, bool pointerHeld);

    double budgetSeconds = 1.0 / 30.0;

private:
    float value_ = 1.0f;
    bool automatic_ = false;
    double overFor_ = 0.0;
    double underFor_ = 0.0;
};

}  // namespace pg
