#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "goodies/event.h"
#include "goodies/pool.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class DungeonFloor;
class Enemy;
class EnemyType;
class GameContext;
class Tile;
class Trait;

// Owns every enemy of the game: the living ones, and a pool of dead ones that later spawns
// reuse. It spawns enemies, queues deaths and resolves them in order, and runs the enemy turn
// (every enemy attacks, then every enemy walks and telegraphs anew). Created once per scene
// and kept for every floor; its set is empty between floors.
//
// A living enemy is in the set from `SpawnEnemy` until its queued death is processed; pooled
// enemies are never destroyed before the manager, so pointers to them stay valid.
class EnemyManager {
  public:
    explicit EnemyManager(GameContext& game);
    EnemyManager(const EnemyManager&) = delete;
    EnemyManager& operator=(const EnemyManager&) = delete;
    ~EnemyManager();

    void SpawnFloorEnemies(const DungeonFloor& floor);
    // The tile must be free. `source` is where a spawning enemy sent it from, if anywhere.
    Enemy& SpawnEnemy(const EnemyType& type, Tile& tile, const Trait* extraImmuneTrait,
                      Tile* source);
    Enemy& SpawnWard(Tile& tile);
    void QueueDeath(Enemy& enemy, goodies::Vector2Int direction);
    // Resolves every queued death, including those queued while it runs.
    void ProcessDeaths();
    void RemoveEnemy(Enemy& enemy);

    // The enemy turn.
    goodies::Sequence ProcessTurn();
    // The spark reaction to a cantrip: every enemy with on-cantrip traits fires them, top row
    // first. Queued as a mid-turn trigger.
    goodies::Sequence TriggerOnCantripTraits();
    // Destroys what is left once the floor is won: only obstacles remain by then.
    void ClearObstacles();
    void AttackAllEnemies();

    // The enemies that must die for the floor to be won (obstacles do not count).
    int EnemiesCount() const;
    int WardCount() const;
    // Top row first, then left to right; a snapshot taken now.
    std::vector<Enemy*> EnemiesByProcessOrder() const;
    // The living enemies in spawn order.
    std::vector<Enemy*> Enemies() const;
    // The same enemies where they are kept, without a snapshot: only for a look that changes
    // none of them (a hit, a death or a spawn would change the list under it).
    const std::vector<std::unique_ptr<Enemy>>& LivingEnemies() const { return enemies_; }
    bool Contains(const Enemy& enemy) const;
    // The living enemies that do not carry the trait, in spawn order. An enemy carries its
    // traits from the moment they are evaluated, so a spawn counts as carrying none until then.
    std::vector<Enemy*> EnemiesWithoutTrait(const Trait& trait) const;
    // Some enemy answers cantrips: the hand shows the cantrip hint.
    bool SparkHintNeeded() const;

    bool AnyEnemyDiedThisTurn = false;

    goodies::OwnedEvent<EnemyManager, Enemy&> SpawnedEnemy;
    goodies::OwnedEvent<EnemyManager> SpawnedAnyEnemy;
    goodies::OwnedEvent<EnemyManager, Enemy&, Tile&> SpawnedEnemyFromSource;
    goodies::OwnedEvent<EnemyManager, Enemy&> RemovedEnemy;
    goodies::OwnedEvent<EnemyManager> RemovedAnyEnemy;
    goodies::OwnedEvent<EnemyManager> ProcessedDeaths;
    goodies::OwnedEvent<EnemyManager> SpawnedWard;

  private:
    GameContext& game_;
    std::vector<std::unique_ptr<Enemy>> enemies_;
    goodies::Pool<Enemy> enemyPool_;
    std::deque<std::pair<Enemy*, goodies::Vector2Int>> dyingEnemies_;
};

}  // namespace marchbrute::core
