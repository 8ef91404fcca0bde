/*
 * Answers questions about the squares around an enemy by adding offsets to its position. The
 * functions that do so share two rules: an enemy without a tile gets an empty, false or null
 * answer, and each square is checked against the bounds before the board is indexed. Nothing here
 * changes the board, though callers receive tiles they can modify.
 */
#include "core/traits/trait_queries.h"

#include <cstdint>

#include "core/board.h"
#include "core/enemy.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/tile.h"

namespace marchbrute::core::TraitQueries {

using goodies::Vector2Int;

bool IsHeroOn(const GameContext& game, const Tile& tile) {
    const Player* hero = game.GetPlayer();
    // The null test matters: without it, a tile with no unit would compare equal to a missing
    // hero.
    return hero != nullptr && tile.GetUnit() == hero;
}

std::vector<Tile*> TilesAround(GameContext& game, const Enemy& enemy,
                               const std::vector<Vector2Int>& offsets) {
    std::vector<Tile*> tiles;
    if (enemy.GetTile() == nullptr)
        return tiles;
    Board& board = game.GetBoard();
    const Vector2Int center = enemy.GetTile()->Position();
    for (const Vector2Int offset : offsets) {
        if (board.IsInbounds(center + offset))
            tiles.push_back(&board[center + offset]);
    }
    return tiles;
}

bool IsHeroAround(GameContext& game, const Enemy& enemy, const std::vector<Vector2Int>& offsets) {
    if (enemy.GetTile() == nullptr)
        return false;
    const Board& board = game.GetBoard();
    const Vector2Int center = enemy.GetTile()->Position();
    for (const Vector2Int offset : offsets) {
        if (board.IsInbounds(center + offset) && IsHeroOn(game, board[center + offset]))
            return true;
    }
    return false;
}

Tile* FarthestFreeNeighbor(GameContext& game, const Enemy& enemy) {
    const Player* hero = game.GetPlayer();
    const Tile* heroTile = hero != nullptr ? hero->GetTile() : nullptr;
    Tile* farthest = nullptr;
    // Starts below any real distance, so the first free neighbour is accepted even when its
    // distance is 0, as it is without a hero.
    std::int64_t farthestDistance = -1;
    if (enemy.GetTile() == nullptr)
        return farthest;
    Board& board = game.GetBoard();
    const Vector2Int center = enemy.GetTile()->Position();
    for (const Vector2Int offset : Board::Neighbors()) {
        if (!board.IsInbounds(center + offset))
            continue;
        Tile* tile = &board[center + offset];
        if (tile->GetUnit() != nullptr)
            continue;
        std::int64_t distance = 0;
        if (heroTile != nullptr) {
            const Vector2Int d = tile->Position() - heroTile->Position();
            // Each factor is widened before multiplying so the squares do not overflow int. A tile
            // at (5, 4) with the hero at (2, 2) gives 9 + 4 = 13.
            distance = static_cast<std::int64_t>(d.x) * d.x + static_cast<std::int64_t>(d.y) * d.y;
        }
        // The strict comparison keeps the earlier tile on a tie: distances 5, 8, 8 select the
        // second.
        if (distance > farthestDistance) {
            farthest = tile;
            farthestDistance = distance;
        }
    }
    return farthest;
}

}  // namespace marchbrute::core::TraitQueries
