#pragma once

#include <memory>
#include <vector>

#include "goodies/event.h"
#include "presentation/input_hints.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class DisplayAdapter;
class InputActionAsset;
class SpriteLibrary;
namespace ui {
class Node;
}
}  // namespace marchbrute::engine

namespace marchbrute::presentation {
class BouncyButton;
class Views;
}  // namespace marchbrute::presentation

namespace marchbrute::menus {

class CharacterSelect;
class ControlsScreen;
class CreditsScreen;
class DisplaySettingsScreen;
class DungeonSelect;
class GameOverScreen;
class GamepadSettingsScreen;
class IngameSettingsScreen;
class InitialTransition;
class MainMenu;
class MenuScreen;
class SettingsScreen;

// The screens around a run, made once per scene over the game screen: the main menu, the
// character and chain selection, the dungeon selection, the game-over screen, the in-run menu,
// the settings with their display, gamepad and controls screens, and the credits; and, during a
// run, the control on the game screen that opens the in-run menu. After the
// game has loaded they show the screen the restarter names (none for a dungeon restart, whose
// run starts at once); the exit control backs out of the active screens (and quits from the
// main menu).
//
// Every button of the screens carries the hint of what presses it, drawn as the pad in use or
// the keyboard labels it (and hidden when the settings turn the hints off): the back controls
// show the exit button all the time, the others the submit button while the keyboard or the pad
// has them selected; the in-run menu control shows the button that opens the menu.
//
// The screens are nodes under the given parent (the canvas owns them); this object wires them
// together and keeps the input subscriptions.
class RunMenus {
  public:
    // `display` may be null (no display settings to apply).
    RunMenus(Game& game, engine::ui::Node& parent, engine::SpriteLibrary& sprites,
             engine::InputActionAsset* actions, engine::DisplayAdapter* display = nullptr);
    ~RunMenus();
    RunMenus(const RunMenus&) = delete;
    RunMenus& operator=(const RunMenus&) = delete;

    // Once the game's load steps and `Game.AfterLoad` have run.
    void AfterLoad();
    // Hands the game screen's views what they reach of the menus: the in-run menu control and
    // the control the selection goes to after a loss.
    void BindViews(presentation::Views& views);
    // The exit control (Escape, the gamepad's east button).
    void OnExitScreen();

    MainMenu& GetMainMenu() { return *mainMenu_; }
    CharacterSelect& GetCharacterSelect() { return *characterSelect_; }
    DungeonSelect& GetDungeonSelect() { return *dungeonSelect_; }
    GameOverScreen& GetGameOverScreen() { return *gameOverScreen_; }
    IngameSettingsScreen& GetIngameMenu() { return *ingameMenu_; }
    SettingsScreen& GetSettings() { return *settings_; }
    DisplaySettingsScreen& GetDisplaySettings() { return *displaySettings_; }
    GamepadSettingsScreen& GetGamepadSettings() { return *gamepadSettings_; }
    ControlsScreen& GetControls() { return *controls_; }
    CreditsScreen& GetCredits() { return *credits_; }
    // The in-run menu's control on the game screen, for the pointer and touch.
    presentation::BouncyButton* MenuButton() const { return menuButton_; }
    const std::vector<MenuScreen*>& Screens() const { return screens_; }
    presentation::InputHints& Hints() { return hints_; }

  private:
    Game& game_;
    engine::SpriteLibrary& sprites_;
    engine::InputActionAsset* actions_;
    presentation::InputHints hints_;
    MainMenu* mainMenu_ = nullptr;
    CharacterSelect* characterSelect_ = nullptr;
    DungeonSelect* dungeonSelect_ = nullptr;
    GameOverScreen* gameOverScreen_ = nullptr;
    IngameSettingsScreen* ingameMenu_ = nullptr;
    SettingsScreen* settings_ = nullptr;
    DisplaySettingsScreen* displaySettings_ = nullptr;
    GamepadSettingsScreen* gamepadSettings_ = nullptr;
    ControlsScreen* controls_ = nullptr;
    CreditsScreen* credits_ = nullptr;
    presentation::BouncyButton* menuButton_ = nullptr;
    InitialTransition* initialTransition_ = nullptr;
    std::vector<MenuScreen*> screens_;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::menus
