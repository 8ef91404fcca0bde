#include "core/enemy_manager.h"

#include <algorithm>
#include <cstdint>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"

namespace marchbrute::core {

using goodies::CachedWaits;

EnemyManager::EnemyManager(GameContext& game)
    : game_(game), enemyPool_([&game] { return std::make_unique<Enemy>(game); }) {}

EnemyManager::~EnemyManager() = default;

void EnemyManager::SpawnFloorEnemies(const DungeonFloor& floor) {
    Board& board = game_.GetBoard();
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = 0; y < DungeonFloor::Height; ++y) {
            const EnemyType* type = floor(x, y);
            if (type == nullptr)
                continue;
            Enemy& enemy = SpawnEnemy(*type, board.At(x, y), floor.ExtraImmuneTrait(x, y), nullptr);
            enemy.DropsGold = true;
        }
    }
}

Enemy& EnemyManager::SpawnEnemy(const EnemyType& type, Tile& tile, const Trait* extraImmuneTrait,
                                Tile* source) {
    enemies_.push_back(enemyPool_.Pop());
    Enemy& enemy = *enemies_.back();
    enemy.Initialize(type);
    if (extraImmuneTrait != nullptr)
        enemy.AddImmuneTrait(*extraImmuneTrait);
    // The views make the enemy's figure before it first appears on its square.
    SpawnedEnemy.Raise(enemy);
    SpawnedAnyEnemy.Raise();
    if (tile.GetUnit() != nullptr) {
        goodies::Log::Error("[EnemyManager.SpawnEnemy] {} spawned on an occupied square ({}, {})",
                            type.Id(), tile.Position().x, tile.Position().y);
    }
    enemy.Place(tile);
    if (source != nullptr)
        SpawnedEnemyFromSource.Raise(enemy, *source);
    enemy.EvaluateTraits();
    return enemy;
}

Enemy& EnemyManager::SpawnWard(Tile& tile) {
    SpawnedWard.Raise();
    return SpawnEnemy(*game_.ward, tile, nullptr, nullptr);
}

void EnemyManager::QueueDeath(Enemy& enemy, goodies::Vector2Int direction) {
    dyingEnemies_.emplace_back(&enemy, direction);
}

void EnemyManager::ProcessDeaths() {
    while (!dyingEnemies_.empty()) {
        const auto [enemy, direction] = dyingEnemies_.front();
        dyingEnemies_.pop_front();
        if (!Contains(*enemy)) {
            // A second death queued for the same life: it is already gone.
            goodies::Log::Warning("[EnemyManager.ProcessDeaths] {} died twice", enemy->Id());
            continue;
        }
        if (enemy->DropsGold && game_.IsFloorNormal())
            game_.GetLootManager().SpawnAndGatherBoardGold(*enemy->GetTile());
        enemy->Die(direction);
        if (!enemy->Type().isObstacle && game_.GetPlayer() != nullptr)
            game_.GetPlayer()->KilledEnemy();
        RemoveEnemy(*enemy);
    }
    ProcessedDeaths.Raise();
}

void EnemyManager::RemoveEnemy(Enemy& enemy) {
    auto it = std::find_if(enemies_.begin(), enemies_.end(),
                           [&](const auto& living) { return living.get() == &enemy; });
    if (it == enemies_.end())
        return;
    // Off the board list at once, but back in the pool only after the events: a handler that
    // spawns (a calling trait) must not be handed this very enemy while other handlers are
    // still to see it as the one that died.
    std::unique_ptr<Enemy> removed = std::move(*it);
    enemies_.erase(it);
    RemovedEnemy.Raise(enemy);
    RemovedAnyEnemy.Raise();
    // After the events, so their handlers still see whether an earlier death happened.
    if (!enemy.Type().isObstacle)
        AnyEnemyDiedThisTurn = true;
    enemyPool_.Push(std::move(removed));
}

goodies::Sequence EnemyManager::ProcessTurn() {
    AnyEnemyDiedThisTurn = false;
    co_await CachedWaits::WaitForSeconds(0.25f);
    for (Enemy* enemy : EnemiesByProcessOrder()) {
        if (Contains(*enemy) && enemy->PerformAttack())
            co_await CachedWaits::WaitForSeconds(0.5f);
    }
    const Player* player = game_.GetPlayer();
    if (player != nullptr && player->Lives <= 0) {
        co_await CachedWaits::WaitForSeconds(1.0f);
        game_.TriggerLoss();
        co_return;
    }
    for (Enemy* enemy : EnemiesByProcessOrder()) {
        // An enemy that left the set during the walk has nowhere to walk from.
        if (!Contains(*enemy))
            continue;
        co_await enemy->PerformMove();
        co_await CachedWaits::WaitForSeconds(0.25f);
    }
    co_await CachedWaits::WaitForSeconds(0.5f);
}

goodies::Sequence EnemyManager::TriggerOnCantripTraits() {
    const goodies::Vector2Int direction{0, 0};
    // Fixed now: enemies spawned during the reaction wait for the next one. An enemy destroyed
    // meanwhile still fires (its death waits for the next ProcessDeaths), but a pooled object
    // that has begun another life is not the enemy that was listed.
    std::vector<std::pair<Enemy*, std::uint32_t>> triggered;
    for (Enemy* enemy : EnemiesByProcessOrder()) {
        if (enemy->HasAnyOnCantripTraits())
            triggered.emplace_back(enemy, enemy->Life());
    }
    if (triggered.empty())
        co_return;
    co_await CachedWaits::WaitForSeconds(0.3f);
    for (const auto& [enemy, life] : triggered) {
        if (enemy->Life() == life)
            co_await enemy->TriggerOnCantripTraits(direction);
    }
    const Player* player = game_.GetPlayer();
    if (player == nullptr || player->Lives > 0)
        co_return;
    co_await CachedWaits::WaitForSeconds(1.5f);
    game_.TriggerLoss();
}

void EnemyManager::ClearObstacles() {
    for (Enemy* enemy : Enemies())
        enemy->GetDamaged({0, 0});
    ProcessDeaths();
}

void EnemyManager::AttackAllEnemies() {
    // A snapshot: hits may spawn enemies.
    for (Enemy* enemy : Enemies())
        enemy->GetAttacked({0, 1}, true);
    ProcessDeaths();
}

int EnemyManager::EnemiesCount() const {
    return static_cast<int>(std::count_if(enemies_.begin(), enemies_.end(),
                                          [](const auto& e) { return !e->Type().isObstacle; }));
}

int EnemyManager::WardCount() const {
    return static_cast<int>(std::count_if(enemies_.begin(), enemies_.end(), [](const auto& e) {
        return e->Id() == "EnemyType/Ward";
    }));
}

std::vector<Enemy*> EnemyManager::Enemies() const {
    std::vector<Enemy*> living;
    living.reserve(enemies_.size());
    for (const auto& enemy : enemies_)
        living.push_back(enemy.get());
    return living;
}

std::vector<Enemy*> EnemyManager::EnemiesByProcessOrder() const {
    auto ordered = Enemies();
    const auto before = [](const Enemy* a, const Enemy* b) {
        const auto pa = a->GetTile()->Position();
        const auto pb = b->GetTile()->Position();
        return pa.y != pb.y ? pa.y > pb.y : pa.x < pb.x;
    };
    // A stable insertion sort: a floor holds a couple of dozen enemies at most, and unlike
    // std::stable_sort it needs no buffer of its own.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        Enemy* enemy = ordered[i];
        std::size_t j = i;
        for (; j > 0 && before(enemy, ordered[j - 1]); --j)
            ordered[j] = ordered[j - 1];
        ordered[j] = enemy;
    }
    return ordered;
}

std::vector<Enemy*> EnemyManager::EnemiesWithoutTrait(const Trait& trait) const {
    std::vector<Enemy*> others;
    for (const auto& enemy : enemies_) {
        if (!enemy->HasTrait(trait))
            others.push_back(enemy.get());
    }
    return others;
}

bool EnemyManager::SparkHintNeeded() const {
    return std::any_of(enemies_.begin(), enemies_.end(),
                       [](const auto& enemy) { return enemy->HasSparkTrait(); });
}

bool EnemyManager::Contains(const Enemy& enemy) const {
    return std::any_of(enemies_.begin(), enemies_.end(),
                       [&](const auto& living) { return living.get() == &enemy; });
}

}  // namespace marchbrute::core
