#pragma once

namespace goodies {

// Game time in seconds. The frame loop advances a clock by the scaled frame time; tests and
// tools drive a manual clock that jumps straight to the next due wait.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// A clock moved only by its owner: the frame loop with real elapsed time, or a test driver.
class ManualClock final : public Clock {
  public:
    double Now() const override { return now_; }
    void Advance(double seconds) {
        if (seconds > 0)
            now_ += seconds;
    }
    void JumpTo(double time) {
        if (time > now_)
            now_ = time;
    }

  private:
    double now_ = 0;
};

}  // namespace goodies
