#pragma once

#include <string>
#include <vector>

#include "core/unit.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class EnemyManager;
class EnemyType;
class Player;
class Trait;

// One life of an enemy type on the board. Enemies are pooled by the enemy manager: a pooled
// object is given a new life by `Initialize` and ends it with `Die`; nothing of a previous life
// survives `Initialize`.
//
// The telegraph is kept on both sides: every tile of `AttackTargets` counts this enemy in its
// attack sources with the same multiplicity. A destroyed enemy has already left its square but
// keeps its `Tile` until its death is processed, so its death effects know where it stood.
class Enemy final : public Unit {
  public:
    explicit Enemy(GameContext& game);

    // Unit slots.
    std::string Id() const override;
    void GetAttacked(goodies::Vector2Int direction, bool isDirectHit) override;
    // A forced one-square move (a push).
    void Move(Tile& tile) override;
    // The enemy is destroyed: it leaves its square and its death is queued.
    void GetDamaged(goodies::Vector2Int direction) override;
    std::string BuildTooltip() override;

    // Starts a new life of the given type.
    void Initialize(const EnemyType& type);
    // Before the life's traits are evaluated: one more trait that can make it immune.
    void AddImmuneTrait(const Trait& trait);
    // The end of the life, called once per queued death.
    void Die(goodies::Vector2Int direction);

    void TelegraphAttacks();
    void ClearAttacks();
    // Raises `Attacked` once per telegraphed tile the hero stands on, 0.1 second apart;
    // returns whether it did. The telegraph stays.
    bool PerformAttack();
    // The enemy's own walk, ending with a fresh telegraph.
    goodies::Sequence PerformMove();

    const EnemyType& Type() const { return *type_; }
    const std::vector<Tile*>& AttackTargets() const { return attackTargets_; }
    const std::vector<const Trait*>& ImmunityTraits() const { return immunityTraits_; }

    // Set for the enemies a floor starts with: they leave gold on a normal floor.
    bool DropsGold = false;

    // The hero stands on a telegraphed tile; the delay staggers several hits of one attack.
    // Whoever answers it calls the hero's `GetAttacked` with this enemy's square.
    goodies::Event<Player&, float> Attacked;
    goodies::Event<> BecameImmune;
    goodies::Event<> BecameVulnerable;

  private:
    const EnemyType* type_ = nullptr;
    EnemyManager* enemyManager_ = nullptr;
    std::vector<const Trait*> immunityTraits_;
    std::vector<Tile*> attackTargets_;
};

}  // namespace marchbrute::core
