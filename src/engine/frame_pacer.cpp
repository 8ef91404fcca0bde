#include "engine/frame_pacer.h"

#include <algorithm>

namespace marchbrute::engine {

void FramePacer::Configure(int vsyncCount, int targetFps, double refreshRate) {
    vsyncCount_ = std::clamp(vsyncCount, 0, 4);
    targetFps_ = targetFps;
    refreshRate_ = refreshRate > 1 ? refreshRate : 60.0;
    Reset();
}

double FramePacer::Period() const {
    if (targetFps_ > 0)
        return 1.0 / targetFps_;
    return std::max(1, vsyncCount_) / refreshRate_;
}

void FramePacer::Reset() {
    blockingScore_ = 0;
    started_ = false;
    lastFrameStart_ = -1;
}

double FramePacer::EndFrame(double frameStart, double presentStart, double presentEnd) {
    const double period = Period();
    if (driverSync_ && vsyncCount_ > 0 && lastFrameStart_ >= 0) {
        // Vertical sync shows as frames that start one sync interval apart and spend a good
        // part of it waiting in the present. A frame that is merely slow to draw has neither
        // the regular spacing nor (usually) the long wait, so it does not switch the limiter off.
        const double interval = vsyncCount_ / refreshRate_;
        const double spacing = frameStart - lastFrameStart_;
        const bool regular = spacing > interval * 0.88 && spacing < interval * 1.12;
        const bool waited = presentEnd - presentStart >= 0.4 * interval;
        blockingScore_ += ((regular && waited ? 1.0 : 0.0) - blockingScore_) * 0.1;
    }
    lastFrameStart_ = frameStart;
    if (!started_ || presentEnd - deadline_ > period) {
        // First frame, or far behind (a stall): start counting periods from now.
        started_ = true;
        deadline_ = presentEnd + period;
        return VSyncBlocks() ? presentEnd : deadline_;
    }
    deadline_ += period;
    if (VSyncBlocks()) {
        // The driver paces; keep the deadline near so a later loss of blocking is caught.
        deadline_ = std::max(deadline_, presentEnd);
        return presentEnd;
    }
    return deadline_;
}

}  // namespace marchbrute::engine
