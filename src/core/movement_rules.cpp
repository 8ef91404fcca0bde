/*
 * Scores each candidate tile and returns the ones that share the best score, so a rule narrows the
 * choice without making the final pick. Both rules hand BestGroup a scoring lambda and a
 * comparison. Ties survive together and in their given order, and a non-empty list never comes
 * back empty.
 */
#include "core/movement_rules.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/board.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/tile.h"

namespace marchbrute::core {

namespace {

// The candidates whose score is the best present, in candidate order. `better(a, b)` says
// whether score a beats score b.
template <typename Score, typename Better>
std::vector<Tile*> BestGroup(const std::vector<Tile*>& candidates, Score score, Better better) {
    std::vector<Tile*> best;
    best.reserve(candidates.size());
    std::int64_t bestScore = 0;
    for (Tile* tile : candidates) {
        const std::int64_t value = score(*tile);
        // An empty `best` marks the first candidate, so the initial `bestScore` is never compared.
        // With larger scores better, 4, 7, 7, 2 keeps the two sevens: the first 7 clears the list
        // and the second joins it.
        if (best.empty() || better(value, bestScore)) {
            best.clear();
            bestScore = value;
        }
        if (value == bestScore)
            best.push_back(tile);
    }
    return best;
}

}  // namespace

std::vector<Tile*> AvoidWalls::ChooseMoves(const GameContext& game, const Unit& /*self*/,
                                           const std::vector<Tile*>& candidates) const {
    const Board& board = game.GetBoard();
    return BestGroup(
        candidates,
        [&board](const Tile& tile) -> std::int64_t {
            const auto p = tile.Position();
            const bool isEdge =
                p.x == 0 || p.x == board.Width() - 1 || p.y == 0 || p.y == board.Height() - 1;
            return isEdge ? 0 : 1;
        },
        [](std::int64_t a, std::int64_t b) { return a > b; });
}

std::vector<Tile*> KeepPlayerAtDistance::ChooseMoves(const GameContext& game, const Unit& /*self*/,
                                                     const std::vector<Tile*>& candidates) const {
    const Player* hero = game.GetPlayer();
    if (hero == nullptr || hero->GetTile() == nullptr)
        return candidates;
    const auto h = hero->GetTile()->Position();
    // Widened before multiplying, since a 32-bit product would overflow for distances above 46340.
    const std::int64_t d2 = static_cast<std::int64_t>(Distance) * Distance;
    return BestGroup(
        candidates,
        [h, d2](const Tile& tile) -> std::int64_t {
            const auto p = tile.Position();
            const std::int64_t dx = p.x - h.x;
            const std::int64_t dy = p.y - h.y;
            // With Distance 2 and squared distances 1, 4 and 9 the scores are 3, 0 and 5.
            return std::llabs(d2 - (dx * dx + dy * dy));
        },
        [](std::int64_t a, std::int64_t b) { return a < b; });
}

}  // namespace marchbrute::core
