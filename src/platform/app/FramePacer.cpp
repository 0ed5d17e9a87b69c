#include "platform/app/FramePacer.h"

namespace pg {

double FramePacer::WaitBefore(double now) {
    if (due_ < 0.0 || now > due_ + period_) {
        // The first frame, or one that ran more than a period late: start the count again.
        due_ = now + period_;
        return 0.0;
    }
    double wait = due_ > now ? due_ - now : 0.0;
    due_ += period_;
    return wait;
}

}  // namespace pg
