#pragma once

#include "app/game_scene.h"
#include "menus/run_menus.h"
#include "presentation/views.h"

namespace marchbrute {

// The run menus as screens of the scene: built with every game, over its game screen, with what
// the views reach of them (the in-run menu, the game-over screen's back control) handed over.
class RunMenuScreens final : public SceneScreens {
  public:
    explicit RunMenuScreens(SceneParts& parts)
        : menus_(parts.game, parts.layer, parts.sprites, parts.actions, &parts.display),
          views_(parts.views) {}
    void AfterLoad() override {
        menus_.AfterLoad();
        menus_.BindViews(views_);
    }
    menus::RunMenus& Menus() { return menus_; }

  private:
    menus::RunMenus menus_;
    presentation::Views& views_;
};

}  // namespace marchbrute
