#pragma once

#include <vector>

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

class EnemyType;

// Spawns one enemy on the carrier's farthest free neighbour, telegraphing at once. The type is
// the entry of `spawnTypes` that the run's KingSpawns counter points at; a king's spawner moves
// the counter on after each spawn, so it walks through its list across the whole run (the
// counter is saved with the run), while other spawners keep spawning the entry it points at.
class OnCantripSpawn final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;

    // Authored; never empty for a loaded asset.
    std::vector<const EnemyType*> spawnTypes;
    bool isKing = false;
};

}  // namespace marchbrute::core
