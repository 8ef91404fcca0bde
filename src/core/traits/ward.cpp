/*
 * Calls the hero's GainShield three times per firing, and does nothing when there is no hero.
 */
#include "core/traits/ward.h"

#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void Ward::Trigger(GameContext& game, Enemy& /*enemy*/, goodies::Vector2Int /*direction*/) const {
    Player* hero = game.GetPlayer();
    if (hero == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        hero->GainShield(false);
}

}  // namespace marchbrute::core
