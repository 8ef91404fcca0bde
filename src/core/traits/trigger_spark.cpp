/*
 * Shows the spark, marks the hero, then queues the reaction; a missing tile or hero skips only its
 * own step.
 */
#include "core/traits/trigger_spark.h"

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void TriggerSpark::Trigger(GameContext& game, Enemy& enemy,
                           goodies::Vector2Int /*direction*/) const {
    if (Tile* tile = enemy.GetTile())
        game.GetBoard().InvokeTriggeredSparkTraits(*tile);
    // Set before the reaction is queued, because OnCantripImmune reads this flag when fired.
    if (Player* hero = game.GetPlayer())
        hero->TriggeredCantripThisTurn = true;
    game.QueueMidTurnTrigger(game.GetEnemyManager().TriggerOnCantripTraits());
}

}  // namespace marchbrute::core
