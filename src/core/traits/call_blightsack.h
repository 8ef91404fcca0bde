#pragma once

#include "core/traits/spawn.h"

namespace marchbrute::core {

// Whenever another enemy is removed, calls one enemy of a spawn type onto the carrier's
// farthest free neighbour. Deaths of obstacles and of the called types themselves call nothing,
// so the called enemies never call more. The carrier never reacts to its own death: its handler
// is gone before it is removed.
class CallBlightsack final : public Spawn {
  public:
    using Spawn::Spawn;

    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
