#pragma once

#include <vector>

#include "goodies/event.h"

namespace marchbrute::core {

class Enemy;
class GameContext;

// The one duty of the enemy views that the rules rely on, for games that run without views
// (tests, tools, the simulator): it answers every enemy's `Attacked` with the hero's
// `GetAttacked` from the enemy's square, with an attack "effect" that simply lands after the
// attack's delay, so the hero's damage events come when they would with views.
//
// It subscribes to every enemy object once, the first time the manager spawns it (pooled
// enemies keep the subscription for all their lives), and owns all its subscriptions: Unbind,
// or destroying it, lets go of them.
class HeadlessAttackHandler {
  public:
    // Answers the attacks of the game's enemies from now on, those already on the board too.
    void Bind(GameContext& game);
    void Unbind();

  private:
    void Answer(GameContext& game, Enemy& enemy);

    goodies::Subscriptions subscriptions_;
    std::vector<const Enemy*> answered_;
};

}  // namespace marchbrute::core
