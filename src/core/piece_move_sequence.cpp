/*
 * Generates a piece's target squares one at a time. The iterator keeps its place as a move index
 * plus the next square of the current ray, and Advance runs from there to the next offered square.
 * Contains and ToVector are plain loops over that walk.
 */
#include "core/piece_move_sequence.h"

#include "core/board.h"
#include "core/piece.h"
#include "core/piece_move_walk.h"

namespace marchbrute::core {

PieceMoveSequence::Iterator::Iterator(const Board& board, std::span<const PieceMove> moves,
                                      goodies::Vector2Int start)
    : board_(&board), moves_(moves), start_(start) {
    // Finds the first target at once, so a piece without any compares equal to end() from the
    // start.
    Advance();
}

void PieceMoveSequence::Iterator::Advance() {
    while (moveIndex_ < moves_.size()) {
        const PieceMove& move = moves_[moveIndex_];
        if (!inRay_) {
            // A zero step would stand on the hero's square forever; such a move offers nothing.
            if (move.direction == goodies::Vector2Int::Zero()) {
                ++moveIndex_;
                continue;
            }
            next_ = start_ + move.direction;
            inRay_ = true;
        }
        if (!board_->IsInbounds(next_)) {
            inRay_ = false;
            ++moveIndex_;
            continue;
        }

        const goodies::Vector2Int square = next_;
        const MoveLook look = LookAlongMove((*board_)[square], move, square, start_);
        // The position moves on before the square is offered, because the return below leaves the
        // loop and the next call must resume past it.
        if (look.rayGoesOn && move.isRepeatable) {
            next_ += move.direction;
        } else {
            inRay_ = false;
            ++moveIndex_;
        }
        if (look.offer) {
            current_ = square;
            return;
        }
    }
    // A null board is what the comparison with the end sentinel tests.
    board_ = nullptr;
}

bool PieceMoveSequence::Contains(goodies::Vector2Int square) const {
    for (const auto target : *this) {
        if (target == square)
            return true;
    }
    return false;
}

std::vector<goodies::Vector2Int> PieceMoveSequence::ToVector() const {
    std::vector<goodies::Vector2Int> targets;
    for (const auto target : *this)
        targets.push_back(target);
    return targets;
}

}  // namespace marchbrute::core
