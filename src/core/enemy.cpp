#include "core/enemy.h"

#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/strings.h"
#include "core/tile.h"

namespace marchbrute::core {

Enemy::Enemy(GameContext& game) : Unit(game) {}

std::string Enemy::Id() const {
    return type_ != nullptr ? type_->Id() : std::string();
}

void Enemy::Initialize(const EnemyType& type) {
    type_ = &type;
    enemyManager_ = &game.GetEnemyManager();
    immunityTraits_.clear();
    DropsGold = false;
    isTooltipDirty = true;
}

void Enemy::AddImmuneTrait(const Trait& trait) {
    immunityTraits_.push_back(&trait);
}

void Enemy::GetAttacked(goodies::Vector2Int direction, bool isDirectHit) {
    // An ignored hit does nothing at all: nothing fires and nothing is raised.
    if (!IsVulnerable || (type_->isSplashResistant && !isDirectHit))
        return;
    GetDamaged(direction);
}

void Enemy::GetDamaged(goodies::Vector2Int direction) {
    // The square is free at once, for whatever the death brings; the enemy keeps its Tile.
    if (Tile* tile = GetTile())
        tile->GetExited(*this);
    enemyManager_->QueueDeath(*this, direction);
    Unit::GetDamaged(direction);
}

void Enemy::Die(goodies::Vector2Int /*direction*/) {
    ClearAttacks();
}

void Enemy::Move(Tile& tile) {
    ClearAttacks();
    Unit::Move(tile);
    TelegraphAttacks();
}

void Enemy::TelegraphAttacks() {
    // A type without an attack pattern never attacks. Attack patterns are not part of enemy
    // types yet, so there is nothing to mark.
}

void Enemy::ClearAttacks() {
    for (Tile* tile : attackTargets_)
        tile->RemoveAttack(*this);
    attackTargets_.clear();
}

bool Enemy::PerformAttack() {
    Player* player = game.GetPlayer();
    int hits = 0;
    for (Tile* tile : attackTargets_) {
        if (player != nullptr && tile->GetUnit() == player) {
            Attacked.Raise(*player, static_cast<float>(hits) * 0.1f);
            ++hits;
        }
    }
    return hits > 0;
}

goodies::Sequence Enemy::PerformMove() {
    ClearAttacks();
    // A type without a movement pattern only re-telegraphs from where it stands.
    TelegraphAttacks();
    co_return;
}

std::string Enemy::BuildTooltip() {
    TextBuilder& text = Strings::NestedStringBuilder();
    text.Clear();
    text.Append(Strings::StyleH1).Append(DisplayName()).Append(Strings::StyleEnd).AppendLine();
    text.Append("<i>").Append(FlavorText()).Append("</i>");
    tooltipText = text.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

}  // namespace marchbrute::core
