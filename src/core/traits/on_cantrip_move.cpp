/*
 * Gives the sequence from PerformMove to the game to run, so Trigger itself does not step through
 * it.
 */
#include "core/traits/on_cantrip_move.h"

#include "core/enemy.h"
#include "core/game_context.h"

namespace marchbrute::core {

void OnCantripMove::Trigger(GameContext& game, Enemy& enemy,
                            goodies::Vector2Int /*direction*/) const {
    game.StartSequence(enemy.PerformMove());
}

}  // namespace marchbrute::core
