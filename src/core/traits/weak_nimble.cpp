/*
 * Arms the trait at each turn change through a subscription kept by the enemy's registrar, and
 * disarms it once triggered.
 */
#include "core/traits/weak_nimble.h"

#include "core/enemy.h"
#include "core/game_context.h"

namespace marchbrute::core {

void WeakNimble::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    goodies::Subscriptions handler;
    // The callback holds plain references to trait and enemy, so the subscription must outlive
    // neither.
    handler += game.ChangedTurn.Subscribe([this, &enemy] { enemy.SetTraitActive(*this, true); });
    enemy.ExtraTriggerRegistrar.Register(*this, std::move(handler));
}

void WeakNimble::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

void WeakNimble::Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const {
    Nimble::Trigger(game, enemy, direction);
    enemy.SetTraitActive(*this, false);
}

}  // namespace marchbrute::core
