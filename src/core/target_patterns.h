#pragma once

#include <string_view>
#include <vector>

#include "core/target_pattern.h"

namespace marchbrute::core {

// A pattern whose offsets are computed once, when the asset is made.
class FixedTargetPattern : public TargetPattern {
  public:
    std::vector<goodies::Vector2Int> Targets() const final { return targets_; }

  protected:
    FixedTargetPattern(std::string_view assetName, std::vector<goodies::Vector2Int> targets)
        : TargetPattern(assetName), targets_(std::move(targets)) {}
    const std::vector<goodies::Vector2Int>* KeptTargets() const final { return &targets_; }

  private:
    std::vector<goodies::Vector2Int> targets_;
};

// The eight neighbours, clockwise from up, as the board lists them.
class AllNeighbors final : public FixedTargetPattern {
  public:
    explicit AllNeighbors(std::string_view assetName);
};

// The four orthogonal neighbours, clockwise from up.
class OrthogonalNeighbors final : public FixedTargetPattern {
  public:
    explicit OrthogonalNeighbors(std::string_view assetName);
};

// The 16 squares of the ring at distance 2, clockwise from the top-left corner.
class OneTileAway final : public FixedTargetPattern {
  public:
    explicit OneTileAway(std::string_view assetName);
};

// The eight directions, each at distance 2 and then 1, clockwise from up-left.
class Star final : public FixedTargetPattern {
  public:
    explicit Star(std::string_view assetName);
};

// Straight lines up, right, down and left, each long enough to cross the board from any square.
// It sees through units: nothing blocks a line. Its offsets are recomputed on every read.
class Rook final : public TargetPattern {
  public:
    // Lines run from 1 while shorter than this: 4 squares each.
    static constexpr int maxRange = 5;

    explicit Rook(std::string_view assetName) : TargetPattern(assetName) {}
    std::vector<goodies::Vector2Int> Targets() const override;
};

// Every square within two steps along each axis except the square itself and the four far
// corners; x outer, y inner, both ascending.
class TwoRange final : public FixedTargetPattern {
  public:
    explicit TwoRange(std::string_view assetName);
};

// Every offset up to 4 along each axis off the enemy's row and column; x outer, y inner.
class AllButCardinals final : public FixedTargetPattern {
  public:
    explicit AllButCardinals(std::string_view assetName);
};

// Every offset up to 4 along each axis except the square and its eight neighbours; x outer,
// y inner.
class AllButNearest final : public FixedTargetPattern {
  public:
    explicit AllButNearest(std::string_view assetName);
};

}  // namespace marchbrute::core
