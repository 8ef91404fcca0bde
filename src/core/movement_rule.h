#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::core {

class GameContext;
class Tile;
class Unit;

// A filter on where an enemy may step. An enemy type lists its rules in order; each receives
// the previous one's result, the first the free in-board squares of the movement pattern in
// pattern order, and an empty result ends the walk. A rule keeps the candidates' order, since a
// seeded choice is made among what is left.
//
// An authored asset ("UnitMovementRule/<Name>"), shared by const pointer and never changed after
// loading.
class UnitMovementRule {
  public:
    static constexpr std::string_view IdPrefix = "UnitMovementRule/";

    explicit UnitMovementRule(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    UnitMovementRule(const UnitMovementRule&) = delete;
    UnitMovementRule& operator=(const UnitMovementRule&) = delete;
    virtual ~UnitMovementRule() = default;

    const std::string& Id() const { return id_; }
    // A new list holding the candidates this rule keeps; none for no candidates.
    virtual std::vector<Tile*> ChooseMoves(const GameContext& game, const Unit& self,
                                           const std::vector<Tile*>& candidates) const = 0;

  private:
    std::string id_;
};

}  // namespace marchbrute::core
