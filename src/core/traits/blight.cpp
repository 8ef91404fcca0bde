/*
 * Blights whatever squares the subclass's Targets returns, one AddBlight call per entry, so a
 * square listed twice is blighted twice.
 */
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

}  // namespace marchbrute::core
