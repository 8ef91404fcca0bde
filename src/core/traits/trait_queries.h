#pragma once

#include <vector>

#include "goodies/vector2.h"

namespace marchbrute::core {

class Enemy;
class GameContext;
class Tile;

// What several traits ask of the board around their enemy.
namespace TraitQueries {

// The hero stands on the tile.
bool IsHeroOn(const GameContext& game, const Tile& tile);
// The tiles at the enemy's square plus each offset, in offset order, kept when on the board.
// The offset table of the enemy's own square alone, for TilesAround.
inline const std::vector<goodies::Vector2Int>& OwnSquare() {
    static const std::vector<goodies::Vector2Int> table{{0, 0}};
    return table;
}

std::vector<Tile*> TilesAround(GameContext& game, const Enemy& enemy,
                               const std::vector<goodies::Vector2Int>& offsets);
// The hero stands on one of the tiles at the enemy's square plus the offsets.
bool IsHeroAround(GameContext& game, const Enemy& enemy,
                  const std::vector<goodies::Vector2Int>& offsets);
// The free neighbour of the enemy farthest from the hero (squared distance), the first in the
// board's neighbour order among equals; null when every neighbour is taken or off the board.
// Without a hero on the board all distances count as equal.
Tile* FarthestFreeNeighbor(GameContext& game, const Enemy& enemy);

}  // namespace TraitQueries

}  // namespace marchbrute::core
