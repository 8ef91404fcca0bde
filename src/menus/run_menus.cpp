#include "menus/run_menus.h"

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "menus/character_select.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"

namespace marchbrute::menus {

RunMenus::RunMenus(Game& game, engine::ui::Node& parent, engine::SpriteLibrary& sprites,
                   engine::InputActionAsset* actions)
    : game_(game) {
    gameOverScreen_ = parent.AddChild<GameOverScreen>(game, sprites);
    mainMenu_ = parent.AddChild<MainMenu>(game, sprites);
    characterSelect_ = parent.AddChild<CharacterSelect>(game, sprites);
    dungeonSelect_ = parent.AddChild<DungeonSelect>(game, sprites);
    if (actions)
        if (auto* exit = actions->FindAction("ExitScreen"))
            subscriptions_ += exit->Performed.Subscribe(
                [this](const engine::InputActionContext&) { OnExitScreen(); });
}

RunMenus::~RunMenus() = default;

void RunMenus::AfterLoad() {
    mainMenu_->AfterLoad(*characterSelect_, *dungeonSelect_);
    characterSelect_->AfterLoad(*mainMenu_, *dungeonSelect_);
    dungeonSelect_->previousScreen = characterSelect_;
    gameOverScreen_->AfterLoad();
    switch (game_.Restarter().restartTarget) {
        case core::RestartTarget::CharacterSelect:
            characterSelect_->Show(true);
            break;
        case core::RestartTarget::DungeonSelect:
            dungeonSelect_->Show(true);
            break;
        case core::RestartTarget::Dungeon:
            break;
        case core::RestartTarget::MainMenu:
            mainMenu_->Show(true);
            break;
    }
}

void RunMenus::OnExitScreen() {
    if (mainMenu_->IsActive()) {
        game_.QuitGame();
        return;
    }
    for (MenuScreen* screen :
         {static_cast<MenuScreen*>(characterSelect_), static_cast<MenuScreen*>(dungeonSelect_)})
        if (screen->IsActive()) {
            screen->Exit();
            return;
        }
}

}  // namespace marchbrute::menus
