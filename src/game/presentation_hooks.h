#pragma once

#include "core/headless_attack_handler.h"
#include "game/tutorial_panel.h"
#include "goodies/event.h"
#include "goodies/sequence.h"

namespace marchbrute {

class Game;

namespace core {
class Player;
}

// The hero material's tints.
enum class PlayerTint { White, Gold };

// Everything the run flow asks of the presentation: binding the views and the sound to a new
// game or hero, the blank overlay of a restart, stopping tweens, tinting the hero, refreshing
// texts and quitting. The rules never call views; the game calls these few hooks at fixed
// points, and the app implements them with its views, sound and window.
//
// The defaults are the headless presentation that tests and tools run with. It keeps the two
// duties the rules rely on the views for: crediting gathered loot to the hero and answering an
// enemy's attack with the hero's hit. It also keeps the tutorial panel without its look, whose
// continue button a test or a bot presses as a player would (the rules never press it). A blank
// overlay takes the time the real one takes (the delay, then a 0.5 second fade), so the run flow's
// timing is the same with and without views.
class PresentationHooks {
  public:
    virtual ~PresentationHooks() = default;

    // After the game's load-time step (the sound director) and in every new run (the views).
    virtual void BindSound(Game& game);
    virtual void BindSound(core::Player& player);
    virtual void BindViews(Game& game);
    // Waits `delay` seconds, then fades to opaque; the restart goes on when it has finished.
    // Runs on the game's scheduler.
    virtual goodies::Sequence ShowBlank(float delay);
    virtual void StopAllTweens() {}
    virtual void TintPlayerMaterial(PlayerTint /*tint*/) {}
    virtual void RefreshAllTexts() {}
    virtual void QuitApplication() {}

    // The headless tutorial panel, bound with every run by the default `BindViews`.
    TutorialPanel& HeadlessTutorialPanel() { return tutorialPanel_; }

  private:
    goodies::Subscriptions headless_;
    core::HeadlessAttackHandler attackHandler_;
    TutorialPanel tutorialPanel_;
};

}  // namespace marchbrute
