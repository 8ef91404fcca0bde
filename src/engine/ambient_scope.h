#pragma once

namespace marchbrute::engine {

// Marks the changes made while it lives as those of an ambient animation (a loop that runs
// for as long as its screen is shown), which the frame loop draws at its slower ambient pace
// (see RedrawSchedule). The tween manager holds one while it advances an endless loop, a
// particle node while it moves a looping emitter; scopes nest.
class AmbientScope {
  public:
    AmbientScope() { ++depth_; }
    ~AmbientScope() { --depth_; }
    AmbientScope(const AmbientScope&) = delete;
    AmbientScope& operator=(const AmbientScope&) = delete;

    static bool IsOpen() { return depth_ > 0; }

  private:
    static inline thread_local int depth_ = 0;
};

}  // namespace marchbrute::engine
