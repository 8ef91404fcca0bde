#pragma once

#include <memory>

#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class InputActionAsset;
class SpriteLibrary;
namespace ui {
class Node;
}
}  // namespace marchbrute::engine

namespace marchbrute::menus {

class CharacterSelect;
class DungeonSelect;
class GameOverScreen;
class MainMenu;

// The screens around a run, made once per scene over the game screen: the main menu, the
// character and chain selection, the dungeon selection and the game-over screen. After the
// game has loaded they show the screen the restarter names (none for a dungeon restart, whose
// run starts at once); the exit control backs out of the active screen (and quits from the
// main menu).
//
// The screens are nodes under the given parent (the canvas owns them); this object wires them
// together and keeps the input subscriptions.
class RunMenus {
  public:
    RunMenus(Game& game, engine::ui::Node& parent, engine::SpriteLibrary& sprites,
             engine::InputActionAsset* actions);
    ~RunMenus();
    RunMenus(const RunMenus&) = delete;
    RunMenus& operator=(const RunMenus&) = delete;

    // Once the game's load steps and `Game.AfterLoad` have run.
    void AfterLoad();
    // The exit control (Escape, the gamepad's east button).
    void OnExitScreen();

    MainMenu& GetMainMenu() { return *mainMenu_; }
    CharacterSelect& GetCharacterSelect() { return *characterSelect_; }
    DungeonSelect& GetDungeonSelect() { return *dungeonSelect_; }
    GameOverScreen& GetGameOverScreen() { return *gameOverScreen_; }

  private:
    Game& game_;
    MainMenu* mainMenu_ = nullptr;
    CharacterSelect* characterSelect_ = nullptr;
    DungeonSelect* dungeonSelect_ = nullptr;
    GameOverScreen* gameOverScreen_ = nullptr;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::menus
