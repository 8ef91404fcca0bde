/*
 * Reduces the hit's direction to one step, then spends that step either on a move or on damage.
 */
#include "core/traits/nimble.h"

#include <algorithm>
#include <cstdlib>

#include "core/board.h"
#include "core/enemy.h"
#include "core/game_context.h"
#include "core/tile.h"

namespace marchbrute::core {

namespace {

int UnitStep(int d) {
    return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

}  // namespace

void Nimble::Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const {
    if (enemy.GetTile() == nullptr)
        return;
    // A direction of (3, -2) gives the step (1, -1), so an enemy at (4, 4) tries (5, 3).
    const goodies::Vector2Int step{UnitStep(direction.x), UnitStep(direction.y)};
    const goodies::Vector2Int destination = enemy.GetTile()->Position() + step;
    Board& board = game.GetBoard();
    // The bounds test comes first because the board may only be indexed with a square that lies on
    // it.
    if (board.IsInbounds(destination) && board[destination].GetUnit() == nullptr) {
        enemy.Move(board[destination]);
    } else {
        enemy.GetDamaged(step);
    }
}

}  // namespace marchbrute::core
