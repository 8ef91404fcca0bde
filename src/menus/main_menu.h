#pragma once

#include <string>

#include "menus/menu_screen.h"

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

class CharacterSelect;
class DungeonSelect;
class SettingsScreen;

// The screen the game opens on: the game's title over its key art, a continue control with a
// line describing the saved run (only when there is one), a new-run control that leads to the
// run set-up, the settings, and quit (which the exit control does too); on the row of the
// settings, today's daily run and the run history. Its music plays under
// every menu screen until a run starts.
class MainMenu : public MenuScreen {
  public:
    MainMenu(Game& game, engine::SpriteLibrary& sprites);

    // The menu music (an audio id).
    std::string music = "{cde6816a-feee-48b0-a45b-04b55c15f9ba}";

    // After the game has loaded: shows the continue group exactly when a run file was loaded
    // and, unless the scene was reloaded straight into a dungeon, starts the menu music.
    void AfterLoad(CharacterSelect& characterSelect, DungeonSelect& dungeonSelect,
                   SettingsScreen& settings);
    // The new-run control: the character selection, or on the very first launch (when the
    // tutorial is the selected dungeon) straight to the dungeon selection.
    void NewGameConditional();
    void ContinueGame();
    void SetDefaultSelection() override;
    bool IsContinueShown() const;
    presentation::BouncyButton* ContinueButton() const { return continueButton; }
    presentation::BouncyButton* NewGameButton() const { return newGameButton; }
    presentation::BouncyButton* SettingsButton() const { return settingsButton; }
    presentation::BouncyButton* DailyButton() const { return dailyButton_; }
    presentation::BouncyButton* HistoryButton() const { return historyButton_; }
    // The screens the daily-run and history controls open; set by whoever assembles the menus.
    MenuScreen* dailyScreen = nullptr;
    MenuScreen* historyScreen = nullptr;

  private:
    engine::ui::Node* continueParent = nullptr;
    engine::ui::Label* continueInfo = nullptr;
    presentation::BouncyButton* continueButton = nullptr;
    presentation::BouncyButton* newGameButton = nullptr;
    presentation::BouncyButton* settingsButton = nullptr;
    presentation::BouncyButton* quitButton = nullptr;
    presentation::BouncyButton* dailyButton_ = nullptr;
    presentation::BouncyButton* historyButton_ = nullptr;
    engine::ui::Node* keyArt = nullptr;
    CharacterSelect* characterSelect = nullptr;
    DungeonSelect* dungeonSelect = nullptr;
    SettingsScreen* settingsScreen = nullptr;
};

}  // namespace marchbrute::menus
