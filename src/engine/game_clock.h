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
    // With a step above zero every frame counts as exactly that many real seconds, however
    // long it took: game time then depends on the frames run alone, not on the machine's
    // speed (for tests that time the game through its real loop). Zero counts real time.
    void SetFixedStep(double seconds) { fixedStep_ = std::max(0.0, seconds); }
    double FixedStep() const { return fixedStep_; }

    // Advances by one frame that took realSeconds.
    void Tick(double realSeconds) {
        if (fixedStep_ > 0)
            realSeconds = fixedStep_;
        unscaledDelta_ = std::clamp(realSeconds, 0.0, kMaxFrameTime);
        delta_ = unscaledDelta_ * timeScale_;
        now_ += delta_;
    }

  private:
    double now_ = 0;
    double delta_ = 0;
    double unscaledDelta_ = 0;
    double timeScale_ = 1;
    double fixedStep_ = 0;
};

}  // namespace marchbrute::engine
