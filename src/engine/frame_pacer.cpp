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
}

double FramePacer::EndFrame(double frameStart, double presentEnd) {
    const double period = Period();
    if (driverSync_ && vsyncCount_ > 0) {
        // A blocking present takes most of a sync interval even when the frame itself was cheap.
        const double interval = vsyncCount_ / refreshRate_;
        const bool blocked = presentEnd - frameStart >= 0.6 * interval;
        blockingScore_ += ((blocked ? 1.0 : 0.0) - blockingScore_) * 0.1;
    }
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
