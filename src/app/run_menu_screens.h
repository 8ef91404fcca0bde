#pragma once

#include "app/game_scene.h"
#include "menus/game_over_screen.h"
#include "menus/run_menus.h"
#include "presentation/bouncy_button.h"
#include "presentation/views.h"

namespace marchbrute {

// The run menus as screens of the scene: built with every game, over its game screen, with the
// game-over screen's back control handed to the views.
class RunMenuScreens final : public SceneScreens {
  public:
    explicit RunMenuScreens(SceneParts& parts)
        : menus_(parts.game, parts.layer, parts.sprites, parts.actions), views_(parts.views) {}
    void AfterLoad() override {
        menus_.AfterLoad();
        views_.gameOverBackButton = menus_.GetGameOverScreen().BoardBackButton();
    }
    menus::RunMenus& Menus() { return menus_; }

  private:
    menus::RunMenus menus_;
    presentation::Views& views_;
};

}  // namespace marchbrute
