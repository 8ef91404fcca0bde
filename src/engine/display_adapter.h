#pragma once

#include <vector>

#include "goodies/vector2.h"
#include "platform/display.h"

namespace marchbrute::engine {

class Application;

// The game's display, as the settings and the display settings screen reach it, over the
// application's window: the modes the display supports, the refresh rate, the frame pacing, and
// the screen mode and size the window takes. It owns nothing; the application must outlive it.
//
// Invariant: Resolutions() lists sizes ascending (width, then height) and, within a size, refresh
// rates ascending, each mode once, whatever order and pixel-format duplicates SDL reports, so
// the settings' "last mode of a size" is the size's fastest one.
class DisplayAdapter final : public Display {
  public:
    explicit DisplayAdapter(Application& app) : app_(app) {}

    // Display.
    double RefreshRate() const override;
    void SetVSyncCount(int count) override;
    void SetTargetFrameRate(int framesPerSecond) override;
    std::vector<Resolution> Resolutions() const override;

    // Screen modes and sizes, for the display settings.
    marchbrute::ScreenMode CurrentScreenMode() const;
    // Keeps the current size (the window's when windowed, the display's otherwise).
    void SetScreenMode(marchbrute::ScreenMode mode);
    // The display's current mode (the desktop's while windowed).
    Resolution CurrentResolution() const;
    // The size the display settings show and step from: the window's size when windowed, the
    // display's current resolution otherwise.
    goodies::Vector2Int CurrentSize() const;
    // Keeps the current screen mode.
    void SetResolution(int width, int height);
    void SetResolution(int width, int height, marchbrute::ScreenMode mode);

  private:
    Application& app_;
};

}  // namespace marchbrute::engine
