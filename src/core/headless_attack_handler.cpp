/*
 * Turns each enemy attack into a timed sequence on the game's scheduler and passes its handle to
 * the hero.
 */
#include "core/headless_attack_handler.h"

#include <algorithm>

#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"

namespace marchbrute::core {

namespace {

// The stand-in for an attack effect: it lands after its delay.
goodies::Sequence AttackLands(float delay) {
    co_await goodies::CachedWaits::WaitForSeconds(delay);
}

}  // namespace

void HeadlessAttackHandler::Bind(GameContext& game) {
    // Binding again starts from nothing; otherwise the earlier subscriptions would stay active
    // beside the new ones.
    Unbind();
    EnemyManager& enemies = game.GetEnemyManager();
    subscriptions_ +=
        enemies.SpawnedEnemy.Subscribe([this, &game](Enemy& enemy) { Answer(game, enemy); });
    for (Enemy* enemy : enemies.Enemies())
        Answer(game, *enemy);
}

void HeadlessAttackHandler::Unbind() {
    subscriptions_.Clear();
    answered_.clear();
}

void HeadlessAttackHandler::Answer(GameContext& game, Enemy& enemy) {
    // An enemy can be announced more than once; a second subscription would make one attack hit
    // the hero twice.
    if (std::find(answered_.begin(), answered_.end(), &enemy) != answered_.end())
        return;
    answered_.push_back(&enemy);
    subscriptions_ += enemy.Attacked.Subscribe([&game, &enemy](Player& hero, float delay) {
        const goodies::SequenceHandle landing = game.StartSequence(AttackLands(delay));
        // The square is read when the attack is raised, not when it lands, so the enemy must stand
        // on a tile then.
        hero.GetAttacked(enemy.GetTile()->Position(), landing);
    });
}

}  // namespace marchbrute::core
