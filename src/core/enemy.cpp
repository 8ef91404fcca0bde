#include "core/enemy.h"

#include <algorithm>

#include "core/board.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/movement_rule.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/strings.h"
#include "core/target_pattern.h"
#include "core/tile.h"
#include "core/traits/continuous_trait.h"
#include "core/traits/trait.h"
#include "core/traits/trigger_trait.h"
#include "goodies/cached_waits.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

using goodies::CachedWaits;
using goodies::Vector2Int;

Enemy::Enemy(GameContext& game) : Unit(game) {}

std::string Enemy::Id() const {
    return type_ != nullptr ? type_->Id() : std::string();
}

bool Enemy::IsWard() const {
    return type_ != nullptr && type_->Id() == Piece::wardId;
}

// --- A life ------------------------------------------------------------------------------

void Enemy::Initialize(const EnemyType& type) {
    type_ = &type;
    enemyManager_ = &game.GetEnemyManager();
    ++life_;
    onMovingTraits_ = type.OnMovingTraits;
    onAttackedTraits_ = type.OnAttackedTraits;
    onKilledTraits_ = type.OnKilledTraits;
    onCantripTraits_ = type.OnCantripTraits;
    immunityTraits_ = type.ImmunityTraits;
    otherTraits_ = type.OtherTraits;
    // Nothing of a previous life may show, even in a tooltip built before the traits are
    // evaluated.
    allTraits_.clear();
    isActiveByTrait_.clear();
    ExtraTriggerRegistrar.Clear();
    DropsGold = false;
    isDying_ = false;
    isTooltipDirty = true;
}

void Enemy::AddImmuneTrait(const Trait& trait) {
    immunityTraits_.push_back(&trait);
}

void Enemy::BuildAllTraitsList() {
    allTraits_.clear();
    const auto append = [this](const auto& list) {
        for (const Trait* trait : list) {
            if (std::find(allTraits_.begin(), allTraits_.end(), trait) == allTraits_.end())
                allTraits_.push_back(trait);
        }
    };
    append(immunityTraits_);
    append(onMovingTraits_);
    append(onAttackedTraits_);
    append(onKilledTraits_);
    append(onCantripTraits_);
    append(otherTraits_);
}

void Enemy::EvaluateTraits() {
    BuildAllTraitsList();
    isActiveByTrait_.clear();
    for (std::size_t i = 0; i < allTraits_.size(); ++i) {
        const Trait& trait = *allTraits_[i];
        trait.RegisterExtraTriggers(game, *this);
        // The map is empty, so either branch creates the trait's entry and raises its event.
        if (const auto* continuous = dynamic_cast<const IContinuousTrait*>(&trait)) {
            continuous->Evaluate(game, *this);
        } else {
            SetTraitActive(trait, trait.IsInitiallyActive());
        }
    }
}

void Enemy::Die(Vector2Int direction) {
    ClearAttacks();
    // Deaths while a floor is being won or while shopping wake nothing.
    if (game.State == GameState::Fighting) {
        std::vector<const TriggerTrait*> active;
        for (const TriggerTrait* trait : onKilledTraits_) {
            if (IsTraitActive(*trait))
                active.push_back(trait);
        }
        for (const TriggerTrait* trait : active)
            trait->Trigger(game, *this, direction);
    }
    for (const Trait* trait : allTraits_)
        SetTraitActive(*trait, false);
    for (const Trait* trait : allTraits_)
        trait->UnregisterExtraTriggers(game, *this);
    // A trait that subscribed without unsubscribing must not reach into the next life.
    ExtraTriggerRegistrar.Clear();
}

// --- Traits ------------------------------------------------------------------------------

bool Enemy::HasTrait(const Trait& trait) const {
    return std::any_of(isActiveByTrait_.begin(), isActiveByTrait_.end(),
                       [&](const auto& entry) { return entry.first == &trait; });
}

bool Enemy::IsTraitActive(const Trait& trait) const {
    for (const auto& [carried, isActive] : isActiveByTrait_) {
        if (carried == &trait)
            return isActive;
    }
    return false;
}

void Enemy::SetTraitActive(const Trait& trait, bool isActive) {
    auto it = std::find_if(isActiveByTrait_.begin(), isActiveByTrait_.end(),
                           [&](const auto& entry) { return entry.first == &trait; });
    if (it != isActiveByTrait_.end()) {
        if (it->second == isActive)
            return;
        it->second = isActive;
    } else {
        isActiveByTrait_.emplace_back(&trait, isActive);
    }
    isTooltipDirty = true;
    if (IsImmunityTrait(trait))
        EvaluateImmunity();
    if (isActive) {
        TraitActivated.Raise(trait);
    } else {
        TraitDeactivated.Raise(trait);
    }
}

bool Enemy::IsImmunityTrait(const Trait& trait) const {
    return std::find(immunityTraits_.begin(), immunityTraits_.end(), &trait) !=
           immunityTraits_.end();
}

void Enemy::EvaluateImmunity() {
    // Only traits with an entry count: during EvaluateTraits, those evaluated so far.
    const bool isImmune = std::any_of(immunityTraits_.begin(), immunityTraits_.end(),
                                      [this](const Trait* trait) { return IsTraitActive(*trait); });
    SetVulnerability(!isImmune);
}

void Enemy::SetVulnerability(bool isVulnerable) {
    if (IsVulnerable == isVulnerable)
        return;
    IsVulnerable = isVulnerable;
    if (isVulnerable) {
        BecameVulnerable.Raise();
    } else {
        BecameImmune.Raise();
    }
}

// --- Hits --------------------------------------------------------------------------------

void Enemy::GetAttacked(Vector2Int direction, bool isDirectHit) {
    // An ignored hit does nothing at all: nothing fires and nothing is raised. A destroyed
    // enemy is no longer on the board to be hit.
    if (isDying_ || !IsVulnerable || (type_->isSplashResistant && !isDirectHit))
        return;
    std::vector<const TriggerTrait*> active;
    for (const TriggerTrait* trait : onAttackedTraits_) {
        if (IsTraitActive(*trait))
            active.push_back(trait);
    }
    if (active.empty()) {
        GetDamaged(direction);
        return;
    }
    // The traits take the hit instead; the enemy is only hurt if one of them does it.
    for (const TriggerTrait* trait : active)
        trait->Trigger(game, *this, direction);
}

void Enemy::GetDamaged(Vector2Int direction) {
    // One death per life: a second blow before the death is processed finds nothing.
    if (isDying_)
        return;
    isDying_ = true;
    // The square is free at once, for whatever the death brings; the enemy keeps its Tile.
    if (Tile* tile = GetTile())
        tile->GetExited(*this);
    enemyManager_->QueueDeath(*this, direction);
    Unit::GetDamaged(direction);
}

// --- Telegraph and attack ----------------------------------------------------------------

void Enemy::TelegraphAttacks() {
    if (type_->AttackPattern == nullptr || !attackTargets_.empty() || !IsOnBoard())
        return;
    Board& board = game.GetBoard();
    const Vector2Int position = GetTile()->Position();
    const bool isDoubled = game.ChainLevel > 9 && type_->isBoss;
    std::vector<Vector2Int> computed;
    for (const Vector2Int offset : type_->AttackPattern->TargetsInto(computed)) {
        const Vector2Int target = position + offset;
        if (!board.IsInbounds(target))
            continue;
        Tile& tile = board[target];
        for (int i = 0; i < (isDoubled ? 2 : 1); ++i) {
            tile.AddAttack(*this);
            attackTargets_.push_back(&tile);
        }
    }
}

void Enemy::ClearAttacks() {
    if (attackTargets_.empty())
        return;
    // Emptied first, so a listener of the tiles' events already sees the enemy unmarked.
    std::vector<Tile*> targets;
    targets.swap(attackTargets_);
    for (Tile* tile : targets)
        tile->RemoveAttack(*this);
    // The list keeps its room for the next telegraph, unless a listener telegraphed meanwhile.
    if (attackTargets_.empty()) {
        targets.clear();
        attackTargets_.swap(targets);
    }
}

bool Enemy::PerformAttack() {
    Player* hero = game.GetPlayer();
    if (hero == nullptr)
        return false;
    int hits = 0;
    for (std::size_t i = 0; i < attackTargets_.size(); ++i) {
        if (attackTargets_[i]->GetUnit() == hero) {
            Attacked.Raise(*hero, static_cast<float>(hits) * 0.1f);
            ++hits;
        }
    }
    return hits > 0;
}

// --- Moving ------------------------------------------------------------------------------

bool Enemy::IsOnBoard() const {
    return GetTile() != nullptr && GetTile()->GetUnit() == this;
}

void Enemy::TriggerOnMovingTraits(const Tile& destination) {
    if (onMovingTraits_.empty())
        return;
    const Vector2Int direction = destination.Position() - GetTile()->Position();
    // A copy: a trait may end this life, and with it the lists.
    const std::vector<const TriggerTrait*> traits = onMovingTraits_;
    for (const TriggerTrait* trait : traits)
        trait->Trigger(game, *this, direction);
}

void Enemy::Move(Tile& tile) {
    if (!IsOnBoard())
        return;
    ClearAttacks();
    TriggerOnMovingTraits(tile);
    // A moving trait may have destroyed the enemy, or filled the square it was going to.
    if (isDying_)
        return;
    if (tile.GetUnit() == nullptr)
        Unit::Move(tile);
    TelegraphAttacks();
}

goodies::Sequence Enemy::PerformMove() {
    const std::uint32_t life = life_;
    ClearAttacks();
    if (type_->MovementPattern == nullptr) {
        TelegraphAttacks();
        co_return;
    }
    const EnemyType& type = *type_;
    Board& board = game.GetBoard();
    // Read once for the whole walk: a pattern never changes.
    std::vector<Vector2Int> computed;
    const std::vector<Vector2Int>& offsets = type.MovementPattern->TargetsInto(computed);
    std::vector<Tile*>& candidates = walkCandidates_;
    for (int step = 0; step < type.MovementSteps; ++step) {
        // A walk that outlived its life (destroyed, or pooled and reused meanwhile) stops.
        if (life_ != life || !IsOnBoard())
            co_return;
        const Vector2Int position = GetTile()->Position();
        candidates.clear();
        candidates.reserve(offsets.size());
        for (const Vector2Int offset : offsets) {
            const Vector2Int square = position + offset;
            if (board.IsInbounds(square) && board[square].GetUnit() == nullptr)
                candidates.push_back(&board[square]);
        }
        for (const UnitMovementRule* rule : type.MovementRules)
            candidates = rule->ChooseMoves(game, *this, candidates);
        if (candidates.empty())
            break;
        Tile& chosen = *goodies::RandomExtensions::RandomElement(candidates, game.GameplayRandom());
        TriggerOnMovingTraits(chosen);
        if (isDying_)
            co_return;
        if (chosen.GetUnit() != nullptr)
            break;
        Unit::Move(chosen);
        co_await CachedWaits::WaitForSeconds(0.25f);
        if (type.MovementSteps > 1)
            co_await CachedWaits::WaitForSeconds(0.1f);
    }
    if (life_ == life)
        TelegraphAttacks();
}

goodies::Sequence Enemy::TriggerOnCantripTraits(Vector2Int direction) {
    const std::uint32_t life = life_;
    SparkTraitTriggered.Raise();
    co_await CachedWaits::WaitForSeconds(0.6f);
    if (life_ != life)
        co_return;
    const std::vector<const TriggerTrait*> traits = onCantripTraits_;
    for (const TriggerTrait* trait : traits)
        trait->Trigger(game, *this, direction);
}

// --- Texts -------------------------------------------------------------------------------

std::string Enemy::BuildTooltip() {
    TextBuilder text;
    text.Append(Strings::StyleH1).Append(DisplayName()).Append(Strings::StyleEnd).AppendLine();
    text.Append("<i>").Append(FlavorText()).Append("</i>");
    for (const Trait* trait : allTraits_) {
        text.Append(Strings::Spacer).Append(Strings::StyleH2).Append(trait->DisplayName());
        text.Append(Strings::StyleEnd).AppendLine().Append(trait->Description());
    }
    tooltipText = text.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

}  // namespace marchbrute::core
