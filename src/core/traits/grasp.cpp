/*
 * Passes the direction unchanged to the hero's TriggerGraspMove; without a hero, firing does
 * nothing.
 */
#include "core/traits/grasp.h"

#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void Grasp::Trigger(GameContext& game, Enemy& /*enemy*/, goodies::Vector2Int direction) const {
    if (Player* hero = game.GetPlayer())
        hero->TriggerGraspMove(direction);
}

}  // namespace marchbrute::core
