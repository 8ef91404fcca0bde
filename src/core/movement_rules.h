#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/movement_rule.h"

namespace marchbrute::core {

// Keeps the candidates off the board's edge when there are any; otherwise all of them.
class AvoidWalls final : public UnitMovementRule {
  public:
    explicit AvoidWalls(std::string_view assetName) : UnitMovementRule(assetName) {}
    std::vector<Tile*> ChooseMoves(const GameContext& game, const Unit& self,
                                   const std::vector<Tile*>& candidates) const override;
};

// Keeps the candidates whose squared distance from the hero is closest to `Distance` squared,
// so the enemy hovers at that range. Without a hero on the board every candidate is kept.
class KeepPlayerAtDistance final : public UnitMovementRule {
  public:
    explicit KeepPlayerAtDistance(std::string_view assetName, std::int32_t distance = 0)
        : UnitMovementRule(assetName), Distance(distance) {}
    std::vector<Tile*> ChooseMoves(const GameContext& game, const Unit& self,
                                   const std::vector<Tile*>& candidates) const override;

    std::int32_t Distance;
};

}  // namespace marchbrute::core
