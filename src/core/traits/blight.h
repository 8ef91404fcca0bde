#pragma once

#include <vector>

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

// The enemy's eight neighbours, clockwise from up.
class BlightAllNeighbors final : public Blight {
  public:
    using Blight::Blight;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int direction) const override;
};

// The enemy's four orthogonal neighbours, clockwise from up.
class BlightOrthogonalNeighbors final : public Blight {
  public:
    using Blight::Blight;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int direction) const override;
};

// The enemy's own square (where it stood, when it is dying).
class BlightUnderSelf final : public Blight {
  public:
    using Blight::Blight;
    std::vector<Tile*> Targets(GameContext& game, Enemy& enemy,
                               goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
