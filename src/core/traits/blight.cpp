#include "core/traits/blight.h"

#include "core/board.h"
#include "core/enemy.h"
#include "core/tile.h"
#include "core/traits/trait_queries.h"

namespace marchbrute::core {

void Blight::Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const {
    for (Tile* tile : Targets(game, enemy, direction))
        tile->AddBlight(true);
}

std::vector<Tile*> BlightAllNeighbors::Targets(GameContext& game, Enemy& enemy,
                                               goodies::Vector2Int /*direction*/) const {
    return TraitQueries::TilesAround(game, enemy, Board::Neighbors());
}

std::vector<Tile*> BlightOrthogonalNeighbors::Targets(GameContext& game, Enemy& enemy,
                                                      goodies::Vector2Int /*direction*/) const {
    return TraitQueries::TilesAround(game, enemy, Board::Orthogonals());
}

std::vector<Tile*> BlightUnderSelf::Targets(GameContext& /*game*/, Enemy& enemy,
                                            goodies::Vector2Int /*direction*/) const {
    if (enemy.GetTile() == nullptr)
        return {};
    return {enemy.GetTile()};
}

}  // namespace marchbrute::core
