#pragma once

#include <vector>

#include "core/board.h"
#include "core/traits/trait_queries.h"
#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

class Tile;

// Leaves one blight on each of its target squares (with the tile view's extra burst). Targets
// off the board are dropped; the subclasses say which squares.
class Blight : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
    // The squares to blight, in order.
    virtual std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                                       goodies::Vector2Int direction) const = 0;
};

// The squares at an offset table around the enemy (a function returning the table, so the
// board's direction sets serve as they are).
template <const std::vector<goodies::Vector2Int>& (*Offsets)()>
class BlightAround final : public Blight {
  public:
    using Blight::Blight;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int /*direction*/) const override {
        return TraitQueries::TilesAround(game, enemy, Offsets());
    }
};

// The enemy's eight neighbours, clockwise from up.
using BlightAllNeighbors = BlightAround<&Board::Neighbors>;
// The enemy's four orthogonal neighbours, clockwise from up.
using BlightOrthogonalNeighbors = BlightAround<&Board::Orthogonals>;
// The enemy's own square (where it stood, when it is dying).
using BlightUnderSelf = BlightAround<&TraitQueries::OwnSquare>;

}  // namespace marchbrute::core
