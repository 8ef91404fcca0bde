#include "core/piece_move_sequence.h"

#include "core/board.h"
#include "core/piece.h"
#include "core/tile.h"
#include "core/unit.h"

namespace marchbrute::core {

PieceMoveSequence::Iterator::Iterator(const Board& board, std::span<const PieceMove> moves,
                                      goodies::Vector2Int start)
    : board_(&board), moves_(moves), start_(start) {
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
        bool offer = false;
        bool rayGoesOn = false;
        if (const Unit* unit = (*board_)[square].GetUnit()) {
            const bool isWard = unit->IsWard();
            if (move.isAttack || isWard) {
                offer = unit->IsVulnerable && square != start_;
                // A ward never blocks a ray; any other unit does.
                rayGoesOn = isWard;
            }
            // A move that cannot attack stops in front of the unit: units block rays whatever
            // the move's flags, so a sliding move-only ray ends here without offering it.
        } else {
            offer = move.isMove && square != start_;
            // An empty square never blocks a ray: a sliding attack-only move passes over it
            // without offering it, and goes on looking for a unit to hit.
            rayGoesOn = true;
        }

        if (rayGoesOn && move.isRepeatable) {
            next_ += move.direction;
        } else {
            inRay_ = false;
            ++moveIndex_;
        }
        if (offer) {
            current_ = square;
            return;
        }
    }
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
