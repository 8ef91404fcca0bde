#pragma once

#include "menus/menu_screen.h"

namespace marchbrute::menus {

class CycleSetting;

// The gamepad settings: whether the buttons' hints are shown next to the cards and the run's
// controls, with a reminder of what each button does.
class GamepadSettingsScreen : public MenuScreen {
  public:
    GamepadSettingsScreen(Game& game, engine::SpriteLibrary& sprites);

    void Show(bool isInstant) override;
    void NextHints();

  private:
    void UpdateHintsLabel();

    CycleSetting* hintsLabel = nullptr;
};

}  // namespace marchbrute::menus
