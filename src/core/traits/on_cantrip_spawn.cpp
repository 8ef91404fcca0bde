#include "core/traits/on_cantrip_spawn.h"

#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/game_context.h"
#include "core/traits/trait_queries.h"

namespace marchbrute::core {

void OnCantripSpawn::Trigger(GameContext& game, Enemy& enemy,
                             goodies::Vector2Int /*direction*/) const {
    Tile* target = TraitQueries::FarthestFreeNeighbor(game, enemy);
    if (target == nullptr || spawnTypes.empty())
        return;
    const auto count = static_cast<int>(spawnTypes.size());
    // The counter comes from a save file: a negative one still picks an entry.
    const int index = ((game.KingSpawns % count) + count) % count;
    const EnemyType& type = *spawnTypes[static_cast<std::size_t>(index)];
    Enemy& spawned = game.GetEnemyManager().SpawnEnemy(type, *target, nullptr, enemy.GetTile());
    spawned.TelegraphAttacks();
    if (isKing)
        game.KingSpawns += 1;
}

}  // namespace marchbrute::core
