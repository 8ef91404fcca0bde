#pragma once

#include <vector>

#include "game/platform/display.h"

namespace marchbrute::engine {
class Application;
}

namespace marchbrute {

// The display as the game's settings reach it, over the application's window: the refresh
// rate, the frame pacing and the display's modes.
class ApplicationDisplay final : public Display {
  public:
    explicit ApplicationDisplay(engine::Application& app) : app_(app) {}

    double RefreshRate() const override;
    void SetVSyncCount(int count) override;
    void SetTargetFrameRate(int framesPerSecond) override;
    std::vector<Resolution> Resolutions() const override;

  private:
    engine::Application& app_;
};

}  // namespace marchbrute
