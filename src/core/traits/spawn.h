#pragma once

#include <vector>

#include "core/board.h"
#include "core/traits/trait_queries.h"
#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

class EnemyType;
class Tile;

// Spawns an enemy of a type drawn from `spawnTypes` on each of its target squares that is free
// when it is reached; every spawned enemy telegraphs at once. The draw uses the general
// generator, not the run's gameplay generator (a single entry needs no draw). The subclasses
// say which squares.
class Spawn : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
    // The squares to spawn on, in order, on the board; whether each is free is tested when it
    // is reached.
    virtual std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                                       goodies::Vector2Int direction) const = 0;

    // Authored; never empty for a loaded asset.
    std::vector<const EnemyType*> spawnTypes;

  protected:
    // True when the enemy's type is one of the spawn types (compared by id).
    bool IsSpawnType(const EnemyType& type) const;
};

// One enemy on each square at an offset table around the enemy.
template <const std::vector<goodies::Vector2Int>& (*Offsets)()>
class SpawnAround final : public Spawn {
  public:
    using Spawn::Spawn;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int /*direction*/) const override {
        return TraitQueries::TilesAround(game, enemy, Offsets());
    }
};

// One enemy on each of the enemy's four diagonal neighbours, clockwise from up-right.
using SpawnBlightsacksOnDiagonals = SpawnAround<&Board::Diagonals>;
// One enemy on the enemy's own square, which is only free while the enemy is dying: an
// on-killed trait.
using SpawnSingleBlightsack = SpawnAround<&TraitQueries::OwnSquare>;

}  // namespace marchbrute::core
