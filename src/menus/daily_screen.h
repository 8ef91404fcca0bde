#pragma once

#include "menus/menu_screen.h"

namespace marchbrute::menus {

// Today's daily run, opened from the main menu: the day, its hero, dungeon, chain and seed (the
// same for every player), whether it has been played and how it went, and the control that
// starts it while it has not. A daily under way is continued from the main menu like any saved
// run; starting the daily replaces another saved run, which the screen warns about.
class DailyScreen : public MenuScreen {
  public:
    DailyScreen(Game& game, engine::SpriteLibrary& sprites);

    void Show(bool isInstant) override;
    void StartDaily();
    bool CanStart() const;

    engine::ui::Label* Status() const { return status_; }
    presentation::BouncyButton* StartButton() const { return startButton_; }

  private:
    engine::ui::Label* date_ = nullptr;
    engine::ui::Label* setUp_ = nullptr;
    engine::ui::Label* seed_ = nullptr;
    engine::ui::Label* status_ = nullptr;
    engine::ui::Label* note_ = nullptr;
    engine::ui::Label* existingRunInfo_ = nullptr;
    presentation::BouncyButton* startButton_ = nullptr;
    presentation::BouncyButton* backButton_ = nullptr;
};

}  // namespace marchbrute::menus
