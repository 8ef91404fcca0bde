#pragma once

#include <string>
#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::menus {

// Who made the game and what it is made with: design and programming, art, music and sound,
// the languages it is translated into, thanks, the icons (their authors and licence) and the
// fonts, and the tools.
class CreditsScreen : public MenuScreen {
  public:
    CreditsScreen(Game& game, engine::SpriteLibrary& sprites);

    // The credits text, in the language on screen.
    std::string BuildCredits() const;
    engine::ui::Label& Credits() const { return *credits; }

  private:
    engine::ui::Label* credits = nullptr;
};

}  // namespace marchbrute::menus
