#pragma once

#include <optional>
#include <string>

#include "menus/menu_screen.h"
#include "platform/display.h"

namespace marchbrute::engine {
class DisplayAdapter;
}

namespace marchbrute::menus {

class CycleSetting;

// The display settings: the resolution (among the display's landscape sizes), the screen mode
// (exclusive full screen, borderless full screen, windowed) and the frame pacing. Each change
// takes effect at once, and the pacing is applied again after every change of the display, whose
// refresh rate may have changed with it. Without a display (tests, tools) the rows show what
// the settings store holds and change nothing on screen.
class DisplaySettingsScreen : public MenuScreen {
  public:
    DisplaySettingsScreen(Game& game, engine::SpriteLibrary& sprites,
                          engine::DisplayAdapter* display);

    void Show(bool isInstant) override;
    void NextResolution(bool forward);
    void NextScreenMode(bool forward);
    void NextFPSMode(bool forward);

    CycleSetting& ResolutionLabel() const { return *resolutionLabel; }
    CycleSetting& ScreenModeLabel() const { return *screenModeLabel; }
    CycleSetting& FPSLabel() const { return *fpsLabel; }

  private:
    void UpdateResolutionLabel();
    void UpdateScreenModeLabel();
    void UpdateFPSLabel();

    engine::DisplayAdapter* display_;
    CycleSetting* resolutionLabel = nullptr;
    CycleSetting* screenModeLabel = nullptr;
    CycleSetting* fpsLabel = nullptr;
    // The last resolution chosen here.
    std::optional<Resolution> resolution;
};

}  // namespace marchbrute::menus
