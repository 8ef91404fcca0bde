#pragma once

#include "game/presentation_hooks.h"

namespace marchbrute::engine {
class Application;
}

namespace marchbrute {

class GameScene;

// The run flow's presentation hooks with the real views: the views hub is bound to each new
// run, the restart's blank overlay is a real fade of the scene's curtain, gathered loot reaches
// the hero through the loot bar's flight and enemy attacks through the unit views' effects.
// The sound director (the scene's) is bound to every game and every new hero.
class AppPresentationHooks final : public PresentationHooks {
  public:
    AppPresentationHooks(engine::Application& app, GameScene& scene) : app_(app), scene_(scene) {}

    void BindSound(Game& game) override;
    void BindSound(core::Player& player) override;
    void BindViews(Game& game) override;
    goodies::Sequence ShowBlank(float delay) override;
    void StopAllTweens() override;
    void TintPlayerMaterial(PlayerTint tint) override;
    void RefreshAllTexts() override;
    void QuitApplication() override;

  private:
    engine::Application& app_;
    GameScene& scene_;
};

}  // namespace marchbrute
