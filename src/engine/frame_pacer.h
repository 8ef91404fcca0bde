#pragma once

namespace marchbrute::engine {

// Decides how long the frame loop waits after each frame. It owns no clock: the loop hands it
// times in seconds from any monotonic source.
//
// Frame pacing is a vertical-sync count (present every 1, 2 or 3 refreshes, or 0 for none) and
// a target frame rate. When the driver really blocks on vertical sync, the pacer adds no wait;
// when it does not (a driver that ignores the swap interval, a virtual display without
// refreshes, the software renderer), it limits the frame rate itself by sleeping until the
// next deadline. Deadlines advance by whole periods, so the average rate is exact and no frame
// waits twice for a late one.
class FramePacer {
  public:
    // vsyncCount 0 turns vertical sync off; targetFps <= 0 means "the refresh rate divided by the
    // sync count" (or the refresh rate with no sync).
    void Configure(int vsyncCount, int targetFps, double refreshRate);
    // Whether the driver accepted the requested swap interval. Without it the pacer limits.
    void SetDriverSync(bool accepted) { driverSync_ = accepted; }

    int VSyncCount() const { return vsyncCount_; }
    int TargetFps() const { return targetFps_; }
    double RefreshRate() const { return refreshRate_; }
    // The time between two frames the pacer aims for, in seconds.
    double Period() const;
    // Whether presenting has been seen to block for about one sync interval.
    bool VSyncBlocks() const { return driverSync_ && vsyncCount_ > 0 && blockingScore_ >= 0.5; }

    // Called once per frame after presenting: frameStart is when the frame began, presentStart
    // and presentEnd bracket the present call. Returns the time until which the loop should
    // sleep (at most one period ahead; a value <= presentEnd means "go on at once").
    double EndFrame(double frameStart, double presentStart, double presentEnd);
    // The deadline of the next frame without recording a frame (for an idle loop that only
    // waits for events until then).
    double NextDeadline() const { return deadline_; }
    // Forgets the timing history (after a display change or a long idle period).
    void Reset();

  private:
    int vsyncCount_ = 1;
    int targetFps_ = 0;
    double refreshRate_ = 60;
    bool driverSync_ = false;
    double blockingScore_ = 0;  // moving average of "presenting took about a sync interval"
    double deadline_ = 0;
    double lastFrameStart_ = -1;
    bool started_ = false;
};

}  // namespace marchbrute::engine
