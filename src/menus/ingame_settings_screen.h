#pragma once

#include "menus/menu_screen.h"

namespace marchbrute::menus {

class ClickConfirmator;
class SettingsScreen;

// The menu over a running game (Escape, or the gamepad's start or select button): resume, the
// settings, back to the main menu (the run file is kept, so the run continues from the start of
// its floor), and abandoning the run, which asks for a second click. While it or the settings
// opened from it are up, the game takes no input but the exit control, which closes the menu
// (or goes back from the settings to it). Under the controls, the run's seed with a control that
// copies it to the clipboard.
class IngameSettingsScreen : public MenuScreen {
  public:
    IngameSettingsScreen(Game& game, engine::SpriteLibrary& sprites);

    // Once the game has loaded.
    void AfterLoad(SettingsScreen& settings);
    // The in-run menu control: shows the menu during a run, when nothing else is in front.
    void Open();
    void Show(bool isInstant) override;
    // Back to the game.
    void Resume();
    void OpenSettings();

    presentation::BouncyButton* ResumeButton() const { return resumeButton; }
    presentation::BouncyButton* SettingsButton() const { return settingsButton; }
    presentation::BouncyButton* MainMenuButton() const { return mainMenuButton; }
    presentation::BouncyButton* AbandonButton() const { return abandonButton; }
    presentation::BouncyButton* CopySeedButton() const { return copySeedButton_; }
    engine::ui::Label* SeedInfo() const { return seedInfo_; }

  private:
    void OnLostGame();

    SettingsScreen* settingsScreen = nullptr;
    presentation::BouncyButton* resumeButton = nullptr;
    presentation::BouncyButton* settingsButton = nullptr;
    presentation::BouncyButton* mainMenuButton = nullptr;
    presentation::BouncyButton* abandonButton = nullptr;
    engine::ui::Label* seedInfo_ = nullptr;
    presentation::BouncyButton* copySeedButton_ = nullptr;
};

}  // namespace marchbrute::menus
