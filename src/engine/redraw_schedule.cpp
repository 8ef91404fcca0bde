#include "engine/redraw_schedule.h"

#include <algorithm>

namespace marchbrute::engine {

namespace {
// Frames come at whole refreshes with a little jitter; an ambient drawing due within this much
// is drawn now rather than a whole refresh late, so 15 a second on a 60 Hz display is every
// fourth refresh and never every fifth.
constexpr double tolerance = 0.004;
}  // namespace

double RedrawSchedule::AmbientWait() const {
    return std::max(AmbientPeriod(), fillRate_ > 0 ? filled_ / fillRate_ : 0.0);
}

bool RedrawSchedule::Decide(double time) {
    const bool ambientDue = ambient_ && (!drawn_ || time + tolerance >= lastDrawn_ + AmbientWait());
    if (!now_ && !ambientDue)
        return false;
    ambientOnly_ = !now_;
    now_ = false;
    ambient_ = false;
    filled_ = 0;
    drawn_ = true;
    lastDrawn_ = time;
    return true;
}

double RedrawSchedule::AmbientDue(double time) const {
    if (!ambient_ || !drawn_)
        return time;
    return std::max(time, lastDrawn_ + AmbientWait() - tolerance);
}

}  // namespace marchbrute::engine
