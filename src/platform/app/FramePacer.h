#pragma once

namespace pg {

// Holds a window run to a frame rate when nothing else does (no vsync, or a swap that does not
// wait, as under Xvfb): without it the loop draws as fast as it can on a whole core. Frames are
// due one period apart; a frame that ran late moves the schedule instead of rushing to catch up.
class FramePacer {
public:
    explicit FramePacer(double framesPerSecond) : period_(1.0 / framesPerSecond) {}

    // Seconds to wait at time now (seconds on any steady clock) before the next frame starts.
    double WaitBefore(double now);
    double period() const { return period_; }

private:
    double period_;
    double due_ = -1.0;  // when the next frame may start; negative before the first
};

}  // namespace pg
