/*
 * Mirrors the hero's TriggeredCantripThisTurn flag into the trait's activity. Trigger and the
 * turn-end handler both go through Evaluate, so neither needs to know whether it switches the
 * trait on or off.
 */
#include "core/traits/on_cantrip_immune.h"

#include "core/enemy.h"
#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void OnCantripImmune::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    goodies::Subscriptions handler;
    // Without a hero at this moment the handler is registered empty, and the end of a fighting
    // turn no longer re-evaluates the trait.
    if (Player* hero = game.GetPlayer()) {
        handler +=
            hero->EndedFightingTurn.Subscribe([this, &game, &enemy] { Evaluate(game, enemy); });
    }
    enemy.ExtraTriggerRegistrar.Register(*this, std::move(handler));
}

void OnCantripImmune::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

void OnCantripImmune::Trigger(GameContext& game, Enemy& enemy,
                              goodies::Vector2Int /*direction*/) const {
    Evaluate(game, enemy);
}

void OnCantripImmune::Evaluate(GameContext& game, Enemy& enemy) const {
    const Player* hero = game.GetPlayer();
    enemy.SetTraitActive(*this, hero != nullptr && hero->TriggeredCantripThisTurn);
}

}  // namespace marchbrute::core
