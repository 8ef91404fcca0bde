/*
 * Looks up a piece's texts by its id, so "Piece/ChessKnight" finds its description under
 * "Piece/ChessKnightDescription", and can rewrite its move list.
 */
#include "core/piece.h"

#include "goodies/localization.h"

namespace marchbrute::core {

std::string Piece::DisplayName() const {
    return goodies::Localization::Instance().Get(id_);
}

std::string Piece::Description() const {
    return goodies::Localization::Instance().Get(id_ + "Description");
}

void Piece::GenerateGhostMoves() {
    // Cleared first, so a repeated call yields the same 80 moves: 9 times 9 offsets less the zero
    // step.
    moves.clear();
    for (int x = -4; x <= 4; ++x) {
        for (int y = -4; y <= 4; ++y) {
            if (x == 0 && y == 0)
                continue;
            moves.push_back(PieceMove{
                .isAttack = false, .isMove = true, .isRepeatable = false, .direction = {x, y}});
        }
    }
}

}  // namespace marchbrute::core
