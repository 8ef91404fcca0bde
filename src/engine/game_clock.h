#pragma once

#include <algorithm>

#include "goodies/clock.h"

namespace marchbrute::engine {

// The game-time clock the frame loop advances: real elapsed time, multiplied by a time scale
// and clamped per frame, so a stall (a window drag, a debugger break) does not make every
// timed sequence jump ahead at once. Game time never runs backwards.
class GameClock final : public goodies::Clock {
  public:
    // The longest real frame time counted as game time.
    static constexpr double kMaxFrameTime = 0.1;

    double Now() const override { return now_; }
    double DeltaTime() const { return delta_; }
    double UnscaledDeltaTime() const { return unscaledDelta_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = std::max(0.0, scale); }

    // Advances by one frame that took realSeconds.
    void Tick(double realSeconds) {
        unscaledDelta_ = std::clamp(realSeconds, 0.0, kMaxFrameTime);
        delta_ = unscaledDelta_ * timeScale_;
        now_ += delta_;
    }

  private:
    double now_ = 0;
    double delta_ = 0;
    double unscaledDelta_ = 0;
    double timeScale_ = 1;
};

}  // namespace marchbrute::engine
