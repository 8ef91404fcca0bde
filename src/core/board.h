#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/tile.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class GameContext;

// The grid of tiles every floor is played on. It owns its tiles for its whole life (floors only
// change what stands on them), names the three special squares, gives the direction sets in
// their fixed clockwise orders, and makes blight hurt the hero at the start of a turn.
class Board {
  public:
    Board(GameContext& game, int width, int height);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Fresh arrays, clockwise from straight up. Rules that stop at the first match rely on it.
    // Shared tables, made once: the enemy traits ask for them at every look around.
    static const std::vector<goodies::Vector2Int>& Orthogonals() {
        static const std::vector<goodies::Vector2Int> table{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        return table;
    }
    static const std::vector<goodies::Vector2Int>& Diagonals() {
        static const std::vector<goodies::Vector2Int> table{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        return table;
    }
    static const std::vector<goodies::Vector2Int>& Neighbors() {
        static const std::vector<goodies::Vector2Int> table{{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                                            {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
        return table;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsInbounds(goodies::Vector2Int p) const {
        return p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_;
    }

    // The position must be in bounds (callers check IsInbounds first).
    Tile& operator[](goodies::Vector2Int p) { return *tiles_[Index(p.x, p.y)]; }
    const Tile& operator[](goodies::Vector2Int p) const { return *tiles_[Index(p.x, p.y)]; }
    Tile& At(int x, int y) { return *tiles_[Index(x, y)]; }
    const Tile& At(int x, int y) const { return *tiles_[Index(x, y)]; }

    // Every tile, column by column: (0,0), (0,1), ... (0,4), (1,0), ...
    const std::vector<std::unique_ptr<Tile>>& Tiles() const { return tiles_; }

    // Bottom centre: the hero enters every floor and shop here.
    Tile& FloorEntranceTile() const { return *floorEntranceTile_; }
    // Top centre: the stairs.
    Tile& FloorExitTile() const { return *floorExitTile_; }
    // The centre: the portal of the victory floor.
    Tile& RunExitTile() const { return *runExitTile_; }

    void ClearBlight();
    // Every tile back to a new board's state (`Tile::Reset`), and no subscriber on the board's
    // events: a game reused for a new run keeps its board.
    void Reset();
    // The board's part of a turn: on every turn but the first of a floor, each blight on the
    // hero's square hits the hero, one hit every 0.1 second, from the square below.
    goodies::Sequence ProcessTurn(bool isFirstTurn);

    void InvokeSquareNotationToggled() { SquareNotationToggled.Raise(); }
    void InvokeTriggeredSparkTraits(Tile& tile) { TriggeredSparkTraits.Raise(tile); }

    goodies::OwnedEvent<Board> SquareNotationToggled;
    goodies::OwnedEvent<Board, Tile&> TriggeredSparkTraits;

  private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(x * height_ + y); }

    GameContext& game_;
    int width_;
    int height_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    Tile* floorEntranceTile_ = nullptr;
    Tile* floorExitTile_ = nullptr;
    Tile* runExitTile_ = nullptr;
};

}  // namespace marchbrute::core
