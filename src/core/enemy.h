#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/extra_trigger_registrar.h"
#include "core/unit.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class EnemyManager;
class EnemyType;
class Player;
class Trait;
class TriggerTrait;

// One life of an enemy type on the board. Enemies are pooled by the enemy manager: a pooled
// object is given a new life by `Initialize` and ends it with `Die`; nothing of a previous life
// survives `Initialize` and `EvaluateTraits`.
//
// The enemy owns its copies of the type's six trait lists (the immunity list may grow by a
// floor's champion trait), the activity of every trait it carries and the handlers its traits
// subscribed for it. Invariants: `IsVulnerable` is false exactly when an immunity trait with an
// entry is active; between `EvaluateTraits` and `Die` every trait of `AllTraits` has an activity
// entry. The telegraph is kept on both sides: every tile of `AttackTargets` counts this enemy
// in its attack sources with the same multiplicity.
//
// A destroyed enemy has left its square at once but keeps its `Tile` until its death is
// processed, so its death effects know where it stood. Until then it ignores hits, pushes and
// walks: it is no longer on the board.
class Enemy final : public Unit {
  public:
    explicit Enemy(GameContext& game);

    // Unit slots.
    std::string Id() const override;
    bool IsWard() const override;
    // A hit: ignored while immune, and by a splash-resistant type unless direct. Active
    // on-attacked traits fire instead of damage; without any the enemy is destroyed.
    void GetAttacked(goodies::Vector2Int direction, bool isDirectHit) override;
    // A forced one-square move (a push): on-moving traits fire, and it telegraphs anew.
    void Move(Tile& tile) override;
    // The enemy is destroyed: it leaves its square and its death is queued (once per life).
    void GetDamaged(goodies::Vector2Int direction) override;
    std::string BuildTooltip() override;

    // Starts a new life of the given type.
    void Initialize(const EnemyType& type);
    // Before the life's traits are evaluated: one more trait that can make it immune.
    void AddImmuneTrait(const Trait& trait);
    // After placing: builds `AllTraits`, lets every trait subscribe, sets every activity.
    void EvaluateTraits();
    void BuildAllTraitsList();
    // The end of the life, called once per queued death: on-killed traits fire while fighting,
    // then every trait is turned off and unsubscribed.
    void Die(goodies::Vector2Int direction);

    bool HasTrait(const Trait& trait) const;
    // Requires that the enemy carries the trait.
    bool IsTraitActive(const Trait& trait) const;
    // The only writer of activity once the traits are evaluated; raises the events on change.
    void SetTraitActive(const Trait& trait, bool isActive);
    void EvaluateImmunity();
    void SetVulnerability(bool isVulnerable);

    // Marks the pattern's squares on the board (twice for a boss at the highest chain). An
    // existing telegraph is never doubled.
    void TelegraphAttacks();
    void ClearAttacks();
    // Raises `Attacked` once per telegraphed tile the hero stands on, 0.1 second apart;
    // returns whether it did. The telegraph stays.
    bool PerformAttack();
    // The enemy's own walk, ending with a fresh telegraph.
    goodies::Sequence PerformMove();
    // The spark reaction's part of this enemy: fires its on-cantrip traits after a pause.
    goodies::Sequence TriggerOnCantripTraits(goodies::Vector2Int direction);

    const EnemyType& Type() const { return *type_; }
    const std::vector<Tile*>& AttackTargets() const { return attackTargets_; }
    const std::vector<const Trait*>& AllTraits() const { return allTraits_; }
    const std::vector<const Trait*>& ImmunityTraits() const { return immunityTraits_; }
    const std::vector<const TriggerTrait*>& OnMovingTraits() const { return onMovingTraits_; }
    const std::vector<const TriggerTrait*>& OnAttackedTraits() const { return onAttackedTraits_; }
    const std::vector<const TriggerTrait*>& OnKilledTraits() const { return onKilledTraits_; }
    const std::vector<const TriggerTrait*>& OnCantripTraits() const { return onCantripTraits_; }
    const std::vector<const Trait*>& OtherTraits() const { return otherTraits_; }
    bool HasAnyOnCantripTraits() const { return !onCantripTraits_.empty(); }
    bool HasSparkTrait() const { return !onCantripTraits_.empty(); }
    // Destroyed, with its death not yet processed.
    bool IsDying() const { return isDying_; }
    // Counts the lives of this pooled object, so that a sequence started for one life can tell
    // that the object has moved on to another.
    std::uint32_t Life() const { return life_; }

    // Set for the enemies a floor starts with: they leave gold on a normal floor.
    bool DropsGold = false;
    class ExtraTriggerRegistrar ExtraTriggerRegistrar;

    // The hero stands on a telegraphed tile; the delay staggers several hits of one attack.
    // Whoever answers it calls the hero's `GetAttacked` with this enemy's square.
    goodies::OwnedEvent<Enemy, Player&, float> Attacked;
    goodies::OwnedEvent<Enemy, const Trait&> TraitActivated;
    goodies::OwnedEvent<Enemy, const Trait&> TraitDeactivated;
    goodies::OwnedEvent<Enemy> BecameImmune;
    goodies::OwnedEvent<Enemy> BecameVulnerable;
    goodies::OwnedEvent<Enemy> SparkTraitTriggered;

  private:
    // Whether the enemy stands on its tile, i.e. is on the board and not destroyed.
    bool IsOnBoard() const;
    // Fires every on-moving trait, active or not, for a step to `destination`.
    void TriggerOnMovingTraits(const Tile& destination);
    bool IsImmunityTrait(const Trait& trait) const;

    const EnemyType* type_ = nullptr;
    EnemyManager* enemyManager_ = nullptr;
    std::vector<const Trait*> immunityTraits_;
    std::vector<const TriggerTrait*> onMovingTraits_;
    std::vector<const TriggerTrait*> onAttackedTraits_;
    std::vector<const TriggerTrait*> onKilledTraits_;
    std::vector<const TriggerTrait*> onCantripTraits_;
    std::vector<const Trait*> otherTraits_;
    std::vector<const Trait*> allTraits_;
    // A handful of traits at most: a flat list in the order the entries were made.
    std::vector<std::pair<const Trait*, bool>> isActiveByTrait_;
    std::vector<Tile*> attackTargets_;
    // The squares a step of the walk may go to; kept between walks so a step allocates nothing.
    // Only read before the step's tile is chosen.
    std::vector<Tile*> walkCandidates_;
    bool isDying_ = false;
    std::uint32_t life_ = 0;
};

}  // namespace marchbrute::core
