#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/game_context.h"
#include "core/unit.h"
#include "goodies/clock.h"
#include "goodies/vector2.h"

namespace marchbrute::fakes {

// A unit for board pictures: it has an id and a vulnerability and does nothing when hit.
class PictureUnit final : public core::Unit {
  public:
    PictureUnit(core::GameContext& game, std::string id, bool isVulnerable)
        : Unit(game), id_(std::move(id)) {
        IsVulnerable = isVulnerable;
    }
    std::string Id() const override { return id_; }
    void GetAttacked(goodies::Vector2Int, bool) override {}
    std::string BuildTooltip() override {
        isTooltipDirty = false;
        return tooltipText;
    }

  private:
    std::string id_;
};

// A 5 by 5 board drawn as five lines, top row (y = 4) first, one character per square; spaces
// are ignored, so ". . E . ." and "..E.." are the same row:
//
//   .  empty            H  the hero (where moves start)
//   E  an enemy         e  an immune enemy (not vulnerable)
//   W  a ward           w  an invulnerable ward
//   S  a shop item the hero can afford      s  one it cannot
//   *  an empty square marked as expected (see Marked)
//
// It owns a game context, the board and the units it placed. Tests change the board afterwards
// with Place and Remove.
class BoardPicture {
  public:
    static constexpr int Size = 5;

    explicit BoardPicture(const std::vector<std::string_view>& rows);
    BoardPicture(const BoardPicture&) = delete;
    BoardPicture& operator=(const BoardPicture&) = delete;
    ~BoardPicture();

    core::Board& Board() { return *board_; }
    core::GameContext& Game() { return game_; }
    // The hero's square; (0, 0) when the picture has no hero.
    goodies::Vector2Int Hero() const { return hero_; }

    // Puts a unit drawn as `symbol` on the square (replacing any unit there).
    PictureUnit& Place(goodies::Vector2Int square, char symbol);
    void Remove(goodies::Vector2Int square);

    // The squares of a picture marked '*' or holding a unit drawn in `symbols`, column by
    // column as the board lists its tiles.
    static std::vector<goodies::Vector2Int> Marked(const std::vector<std::string_view>& rows,
                                                   std::string_view symbols = "*");
    // The board as it stands with the given squares marked '*' (or '#' on a unit), for
    // failure messages.
    std::string Draw(const std::vector<goodies::Vector2Int>& marked = {}) const;

  private:
    goodies::ManualClock clock_;
    core::GameContext game_;
    std::unique_ptr<core::Board> board_;
    std::vector<std::unique_ptr<PictureUnit>> units_;
    goodies::Vector2Int hero_;
};

}  // namespace marchbrute::fakes
