#pragma once

#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::input {
class KeyBinder;
}

namespace marchbrute::menus {

class ClickConfirmator;

// The keyboard controls: one key binder per rebindable action (click or submit it, then press
// the new key) and a guarded control that puts every key back to its default. The keyboard and
// the pad walk the binders like the other settings rows, starting on the first.
class ControlsScreen : public MenuScreen {
  public:
    ControlsScreen(Game& game, engine::SpriteLibrary& sprites);

    // Once the game has loaded: the binders read the actions' keys.
    void AfterLoad();
    const std::vector<input::KeyBinder*>& KeyBinders() const { return binders; }
    presentation::BouncyButton* ResetButton() const { return resetButton; }

  private:
    std::vector<input::KeyBinder*> binders;
    presentation::BouncyButton* resetButton = nullptr;
};

}  // namespace marchbrute::menus
