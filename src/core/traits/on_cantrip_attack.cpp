/*
 * Runs the enemy's PerformAttack inside the Trigger call itself; the direction plays no part.
 */
#include "core/traits/on_cantrip_attack.h"

#include "core/enemy.h"

namespace marchbrute::core {

void OnCantripAttack::Trigger(GameContext& /*game*/, Enemy& enemy,
                              goodies::Vector2Int /*direction*/) const {
    enemy.PerformAttack();
}

}  // namespace marchbrute::core
