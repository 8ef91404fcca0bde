#pragma once

#include <cstdint>
#include <vector>

namespace marchbrute {

// The ways the game can occupy the display. The values are the order in which the display
// settings cycle through them.
enum class ScreenMode : std::int32_t {
    ExclusiveFullScreen = 0,
    FullScreenWindow = 1,
    Windowed = 2
};

// One mode the display supports: a size in pixels and a refresh rate in hertz.
struct Resolution {
    int width = 0;
    int height = 0;
    double refreshRate = 0.0;

    bool operator==(const Resolution&) const = default;
};

// The display as the settings reach it: the modes it supports and its frame pacing. The
// platform layer implements it over the window; tests fake it, and without one (tools) there
// is nothing to pace.
class Display {
  public:
    virtual ~Display() = default;

    // The current display mode's refresh rate in hertz.
    virtual double RefreshRate() const = 0;
    // Present every `count` refreshes.
    virtual void SetVSyncCount(int count) = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    // Every mode the display supports, in the platform's order: sizes ascending and, within a
    // size, refresh rates ascending.
    virtual std::vector<Resolution> Resolutions() const = 0;
};

}  // namespace marchbrute
