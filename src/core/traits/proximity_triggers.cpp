/*
 * Bundles the subscriptions that share one callback into a single registrar entry, so one
 * Unregister for the trait drops them together.
 */
#include "core/traits/proximity_triggers.h"

#include "core/enemy.h"
#include "core/game_context.h"
#include "core/player.h"

namespace marchbrute::core {

void RegisterProximityTriggers(const Trait& trait, GameContext& game, Enemy& enemy,
                               std::function<void()> evaluate) {
    goodies::Subscriptions handler;
    handler += enemy.ChangedPosition.Subscribe(evaluate);
    // The hero is looked up just once, here; if there is none, this handler follows the enemy and
    // floor starts alone.
    if (Player* hero = game.GetPlayer())
        handler += hero->ChangedPosition.Subscribe(evaluate);
    handler += game.StartedFloor.Subscribe(evaluate);
    enemy.ExtraTriggerRegistrar.Register(trait, std::move(handler));
}

}  // namespace marchbrute::core
