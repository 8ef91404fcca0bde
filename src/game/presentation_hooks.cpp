#include "game/presentation_hooks.h"

#include <unordered_set>

#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/tile.h"
#include "game/game.h"
#include "goodies/cached_waits.h"

namespace marchbrute {

namespace {

// The headless stand-in for an attack effect: it lands after its delay.
goodies::Sequence AttackLands(float delay) {
    co_await goodies::CachedWaits::WaitForSeconds(delay);
}

}  // namespace

void PresentationHooks::BindSound(Game& /*game*/) {}

void PresentationHooks::BindSound(core::Player& /*player*/) {}

void PresentationHooks::BindViews(Game& game) {
    headless_.Clear();
    enemyAttacks_.Clear();
    // Gathered loot reaches the hero at once.
    headless_ += game.GetLootManager().GatheredPiece.Subscribe(
        [&game](const core::LootPiece& piece) { game.GetLootManager().Gain(&piece); });
    // Every enemy object is answered once; pooled enemies keep their subscription for all
    // their lives.
    auto answered = std::make_shared<std::unordered_set<const core::Enemy*>>();
    headless_ +=
        game.GetEnemyManager().SpawnedEnemy.Subscribe([this, &game, answered](core::Enemy& enemy) {
            if (!answered->insert(&enemy).second)
                return;
            enemyAttacks_ +=
                enemy.Attacked.Subscribe([&game, &enemy](core::Player& player, float delay) {
                    const auto landing = game.StartSequence(AttackLands(delay));
                    player.GetAttacked(enemy.GetTile()->Position(), landing);
                });
        });
}

goodies::Sequence PresentationHooks::ShowBlank(float delay) {
    co_await goodies::CachedWaits::WaitForSeconds(delay + 0.5f);
}

}  // namespace marchbrute
