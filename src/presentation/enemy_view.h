#pragma once

#include <map>
#include <string_view>

#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"
#include "presentation/unit_view.h"

namespace marchbrute::core {
class Enemy;
class Player;
class Trait;
}  // namespace marchbrute::core

namespace marchbrute::engine::ui {
class ParticleNode;
}

namespace marchbrute::presentation {

template <typename View>
class TemplatePool;

// The figure of an enemy: its type's picture, the continuous effect of each active trait that
// has one, a gold tint while it is immune, sparks while the spark hint is up (for enemies that
// answer cantrips), its attack and its death.
//
// The attack is the one place where the rules wait for the presentation: the enemy's
// `Attacked` starts the attack animation on the game's scheduler and hands it at once to the
// hero's `GetAttacked`, so the hero's damage events (and what shows them) come at the moment of
// impact. A death fades the picture (and flings it along the blow, for types that fly), stops
// the trait effects, unbinds, and returns the view to its pool two seconds later.
//
// Views are pooled by the board view. Invariant: while bound, `GetEnemy()` is the enemy whose
// events it follows; the trait effects shown are those of its active traits.
class EnemyView final : public UnitView {
  public:
    static constexpr std::string_view sfxSwipe = "{9fecf39f-bb2b-4e52-b7a9-c1780d7d7dd8}";
    static constexpr std::string_view sfxMove = "{72da05ae-e5b1-4198-9d5c-422170a0b458}";
    static constexpr std::string_view sfxSpark = "{bb67fce7-ad1c-4e64-9fd1-2265904ea940}";
    static constexpr float meleePunch = 50;
    static constexpr float impactTime = 0.1f;
    static constexpr float deathFadeTime = 0.4f;
    static constexpr float yeetTime = 0.45f;
    static constexpr float yeetDistance = 1.5f;
    static constexpr float cleanUpDelay = 2.0f;

    EnemyView(engine::SpriteLibrary& sprites, float size);
    ~EnemyView() override;

    void SetPool(TemplatePool<EnemyView>* pool) { pool_ = pool; }

    void Bind(Views& views, core::Enemy& enemy);
    void Unbind();
    // Shows the enemy type's picture.
    void Represent();

    void Reset() override;
    void OnPlaced(core::Tile& tile) override;
    void OnMoved(core::Tile& tile) override;

    // The enemy's attack on the hero, as its `Attacked` starts it: waits `delay`, then punches
    // towards the hero or plays the type's ranged effect; ends at the moment of impact.
    goodies::Sequence AttackAnimation(core::Player* player, float delay);

    core::Enemy* GetEnemy() const { return enemy; }
    // The particle effect shown while the trait is active, or null.
    engine::ui::ParticleNode* EffectOf(const core::Trait& trait) const;
    engine::ui::ParticleNode* SparkEffect() const { return sparkEffect; }
    bool IsDying() const { return isDying_; }

  private:
    void OnAttacked(core::Player& player, float delay);
    void OnTraitActivated(const core::Trait& trait);
    void OnTraitDeactivated(const core::Trait& trait);
    void OnDeath(goodies::Vector2Int direction);
    engine::ui::ParticleNode* EnsureEffect(const core::Trait& trait);
    void StopAllTraitEffects();

    core::Enemy* enemy = nullptr;
    TemplatePool<EnemyView>* pool_ = nullptr;
    std::map<const core::Trait*, engine::ui::ParticleNode*> effectByTrait;
    engine::ui::ParticleNode* sparkEffect = nullptr;
    bool isDying_ = false;
    goodies::Subscriptions enemySubscriptions_;
};

}  // namespace marchbrute::presentation
