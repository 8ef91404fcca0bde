/*
 * Fills the squares named by the subclass's Targets, drawing a type separately for each one.
 */
#include "core/traits/spawn.h"

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/tile.h"
#include "core/traits/trait_queries.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

void Spawn::Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const {
    // Leaving here keeps RandomElement from being asked to draw from an empty list.
    if (spawnTypes.empty())
        return;
    EnemyManager& enemies = game.GetEnemyManager();
    // Occupied squares are skipped, not replaced: four targets with one taken give three spawns.
    for (Tile* tile : Targets(game, enemy, direction)) {
        // A spawn needs a free square; an earlier spawn may have taken this one.
        if (tile->GetUnit() != nullptr)
            continue;
        const EnemyType* type = goodies::RandomExtensions::RandomElement(spawnTypes);
        Enemy& spawned = enemies.SpawnEnemy(*type, *tile, nullptr, enemy.GetTile());
        spawned.TelegraphAttacks();
    }
}

// Ids are compared, not addresses, so two type objects with the same id match; an empty list
// matches nothing.
bool Spawn::IsSpawnType(const EnemyType& type) const {
    for (const EnemyType* spawnType : spawnTypes) {
        if (spawnType->Id() == type.Id())
            return true;
    }
    return false;
}

}  // namespace marchbrute::core
