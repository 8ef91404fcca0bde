/*
 * Keeps the trait active while a living non-obstacle enemy without it exists. Three events lead to
 * the same Evaluate, which scans the living enemies anew and keeps no count, so repeated or
 * overlapping events do no harm.
 */
#include "core/traits/champion.h"

#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"

namespace marchbrute::core {

void Champion::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    const auto evaluate = [this, &game, &enemy] { Evaluate(game, enemy); };
    EnemyManager& enemies = game.GetEnemyManager();
    goodies::Subscriptions handler;
    handler += enemies.ProcessedDeaths.Subscribe(evaluate);
    handler += enemies.SpawnedAnyEnemy.Subscribe(evaluate);
    handler += game.StartedFloor.Subscribe(evaluate);
    enemy.ExtraTriggerRegistrar.Register(*this, std::move(handler));
}

void Champion::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

void Champion::Evaluate(GameContext& game, Enemy& enemy) const {
    bool isGuarded = false;
    // With two carriers and one obstacle alive the scan finds no guard and the trait is off; one
    // ordinary enemy more turns it on for both at their next evaluation.
    for (const auto& other : game.GetEnemyManager().LivingEnemies()) {
        // The champion itself has no entry yet while its own traits are first evaluated; it
        // never guards itself.
        if (other.get() != &enemy && !other->HasTrait(*this) && !other->Type().isObstacle) {
            isGuarded = true;
            break;
        }
    }
    enemy.SetTraitActive(*this, isGuarded);
}

}  // namespace marchbrute::core
