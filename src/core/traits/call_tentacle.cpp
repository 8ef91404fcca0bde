/*
 * Answers enemy removals by firing the inherited Spawn::Trigger, which in turn asks Targets for
 * the one square to fill.
 */
#include "core/traits/call_tentacle.h"

#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/traits/trait_queries.h"

namespace marchbrute::core {

void CallTentacle::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    goodies::Subscriptions handler;
    handler += game.GetEnemyManager().RemovedEnemy.Subscribe([this, &game, &enemy](Enemy& removed) {
        // The flag is read when the event arrives, not at registration: once it is set, further
        // removals call nothing.
        if (removed.Type().isObstacle || game.GetEnemyManager().AnyEnemyDiedThisTurn)
            return;
        Trigger(game, enemy, {0, 0});
    });
    enemy.ExtraTriggerRegistrar.Register(*this, std::move(handler));
}

void CallTentacle::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

std::vector<Tile*> CallTentacle::Targets(GameContext& game, Enemy& enemy,
                                         goodies::Vector2Int /*direction*/) const {
    if (Tile* tile = TraitQueries::FarthestFreeNeighbor(game, enemy))
        return {tile};
    // An empty list gives Spawn::Trigger nothing to loop over, so a fully surrounded enemy calls
    // nobody.
    return {};
}

}  // namespace marchbrute::core
