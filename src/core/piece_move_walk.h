#pragma once

#include <span>

#include "core/board.h"
#include "core/piece_move.h"
#include "core/tile.h"
#include "core/unit.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

// What one move of a piece finds on one square of its walk from `start`: whether it offers the
// square, and whether a sliding move goes on past it. The one rule of move generation, shared
// by the lazy sequence and the whole walk below.
struct MoveLook {
    bool offer = false;
    bool rayGoesOn = false;
};

inline MoveLook LookAlongMove(const Tile& tile, const PieceMove& move, goodies::Vector2Int square,
                              goodies::Vector2Int start) {
    MoveLook look;
    if (const Unit* unit = tile.GetUnit()) {
        const bool isWard = unit->IsWard();
        if (move.isAttack || isWard) {
            look.offer = unit->IsVulnerable && square != start;
            // A ward never blocks a ray; any other unit does.
            look.rayGoesOn = isWard;
        }
        // A move that cannot attack stops in front of the unit: units block rays whatever the
        // move's flags, so a sliding move-only ray ends here without offering it.
    } else {
        look.offer = move.isMove && square != start;
        // An empty square never blocks a ray: a sliding attack-only move passes over it without
        // offering it, and goes on looking for a unit to hit.
        look.rayGoesOn = true;
    }
    return look;
}

// The whole walk of a piece's moves from `start` at once, each offered square and its tile
// handed to `visit` in the order `PieceMoveSequence` gives them. For callers that want every
// square and leave the board as it is meanwhile; the lazy sequence stops at the first square
// asked for. `BoardType` is the board, const or not, so the tiles come as the caller holds it.
template <typename BoardType, typename Visit>
void WalkPieceMoves(BoardType& board, std::span<const PieceMove> moves, goodies::Vector2Int start,
                    Visit&& visit) {
    for (const PieceMove& move : moves) {
        // A zero step would stand on the hero's square forever; such a move offers nothing.
        if (move.direction == goodies::Vector2Int::Zero())
            continue;
        for (goodies::Vector2Int square = start + move.direction; board.IsInbounds(square);
             square += move.direction) {
            auto& tile = board[square];
            const MoveLook look = LookAlongMove(tile, move, square, start);
            if (look.offer)
                visit(square, tile);
            if (!look.rayGoesOn || !move.isRepeatable)
                break;
        }
    }
}

}  // namespace marchbrute::core
