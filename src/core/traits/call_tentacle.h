#pragma once

#include "core/traits/spawn.h"

namespace marchbrute::core {

// Calls one enemy of a spawn type onto the carrier's farthest free neighbour when the first
// enemy of a turn cycle dies: it reads the manager's AnyEnemyDiedThisTurn, which is still false
// while the first non-obstacle death of the turn is being removed.
class CallTentacle final : public Spawn {
  public:
    using Spawn::Spawn;

    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
