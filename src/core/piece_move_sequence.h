#pragma once

#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <vector>

#include "core/piece_move.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Board;

// The target squares of a piece for a hero on `start`, as a lazy input range: each step of the
// walk reads the board as it is at that moment, and nothing is computed beyond the square the
// caller asks for, so "is there any legal play?" stops at the first hit. Moves come out in list
// order, and along a ray the nearest square first; a square two moves reach comes out twice.
//
// The range refers to the board and to the piece's move list, which must outlive it. Walking
// always ends: every step either finishes a move or moves one non-zero step further along it,
// and the board is finite.
class PieceMoveSequence : public std::ranges::view_base {
  public:
    class Iterator {
      public:
        using value_type = goodies::Vector2Int;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        Iterator() = default;

        goodies::Vector2Int operator*() const { return current_; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(std::default_sentinel_t) const { return board_ == nullptr; }

      private:
        friend class PieceMoveSequence;
        Iterator(const Board& board, std::span<const PieceMove> moves, goodies::Vector2Int start);
        // Runs the generation up to the next square to offer; ends the walk when none is left.
        void Advance();

        const Board* board_ = nullptr;
        std::span<const PieceMove> moves_;
        goodies::Vector2Int start_;
        std::size_t moveIndex_ = 0;
        bool inRay_ = false;
        goodies::Vector2Int next_;
        goodies::Vector2Int current_;
    };

    PieceMoveSequence() = default;
    PieceMoveSequence(const Board& board, std::span<const PieceMove> moves,
                      goodies::Vector2Int start)
        : board_(&board), moves_(moves), start_(start) {}

    Iterator begin() const { return Iterator(*board_, moves_, start_); }
    std::default_sentinel_t end() const { return {}; }

    // Each of these walks the board afresh and stops as soon as it knows the answer.
    bool IsEmpty() const { return begin() == end(); }
    bool Contains(goodies::Vector2Int square) const;
    std::vector<goodies::Vector2Int> ToVector() const;

  private:
    const Board* board_ = nullptr;
    std::span<const PieceMove> moves_;
    goodies::Vector2Int start_;
};

}  // namespace marchbrute::core
