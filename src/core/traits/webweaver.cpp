/*
 * Traps the hero if there is one, then damages the trait's own enemy in either case.
 */
#include "core/traits/webweaver.h"

#include "core/enemy.h"
#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void Webweaver::Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const {
    if (Player* hero = game.GetPlayer())
        hero->GetTrapped();
    enemy.GetDamaged(direction);
}

}  // namespace marchbrute::core
