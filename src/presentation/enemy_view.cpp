/*
 * Turns an enemy's events into what the player sees and hears on the board. `Bind` subscribes to
 * the enemy and replays the state it is already in, and from then on the handlers start tweens,
 * particles and cues. An attack runs as a coroutine whose handle goes to the hero, so its end
 * marks the impact. A death reads what it needs from the enemy, unbinds, and hands the view back
 * to its pool from a delayed call. `Reset` must clear the dying flag before a pooled view can show
 * another death.
 */
#include "presentation/enemy_view.h"

#include <array>
#include <string>
#include <utility>

#include "core/enemy.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "core/tile.h"
#include "core/traits/trait.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"
#include "presentation/board_view.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/effects/attack_fx.h"
#include "presentation/effects/particle_looks.h"
#include "presentation/hand_view.h"
#include "presentation/template_pool.h"
#include "presentation/views.h"

namespace marchbrute::presentation {

using engine::Color;
using engine::Tweens;
using engine::Vec2;
using engine::ui::NodeTweens;
using engine::ui::ParticleNode;

namespace {

// The traits whose activity shows on the figure, and the colour of their aura.
constexpr std::array<std::pair<std::string_view, Color>, 10> auraByTrait{{
    {"Trait/Champion", Color::FromRgba8(255, 181, 63)},
    {"Trait/Vigilant", Color::FromRgba8(219, 233, 238)},
    {"Trait/OnCantripImmune", Color::FromRgba8(150, 225, 255)},
    {"Trait/Ward", Color::FromRgba8(150, 225, 255)},
    {"Trait/Brawler", Color::FromRgba8(238, 66, 102)},
    {"Trait/Nimble", Color::FromRgba8(190, 255, 200)},
    {"Trait/WeakNimble", Color::FromRgba8(190, 255, 200)},
    {"Trait/Grasp", Color::FromRgba8(150, 90, 190)},
    {"Trait/Webweaver", Color::FromRgba8(230, 230, 230)},
    {"Trait/BlightUnderSelf", Color::FromRgba8(199, 139, 255)},
}};

// Looks the trait up by id in the table, first match wins. A trait without an entry gives no
// colour, and `EnsureEffect` then makes no effect for it.
std::optional<Color> AuraOf(const core::Trait& trait) {
    for (const auto& [id, color] : auraByTrait)
        if (trait.Id() == id)
            return color;
    return std::nullopt;
}

// An empty name gives null, which makes `Represent` hide the picture. A name the library does not
// know falls back to the skull instead.
const engine::Sprite* EnemySprite(engine::SpriteLibrary& sprites, const std::string& name) {
    if (name.empty())
        return nullptr;
    if (const engine::Sprite* sprite = sprites.Find(name))
        return sprite;
    // A type whose own picture is not drawn yet still stands on the board.
    return sprites.Find("icons/skull");
}

}  // namespace

EnemyView::EnemyView(engine::SpriteLibrary& library, float size)
    : UnitView("EnemyView", library, size) {
    sparkEffect = AddChild<ParticleNode>("SparkEffect", ParticleLooks::SparkHint());
    sparkEffect->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    MakeClickThrough();
}

EnemyView::~EnemyView() {
    // Tweens and the delayed clean-up of `OnDeath` hold a pointer to this view, so they must end
    // before it does.
    KillTweens();
}

void EnemyView::Reset() {
    UnitView::Reset();
    // Without this a reused view would ignore its next death, because `OnDeath` returns early
    // while the flag is set.
    isDying_ = false;
    StopAllTraitEffects();
    sparkEffect->Stop(true);
}

void EnemyView::Bind(Views& boundViews, core::Enemy& boundEnemy) {
    enemy = &boundEnemy;
    // Dropping the old handlers first keeps one per event when a view is bound again.
    enemySubscriptions_.Clear();
    // The view takes the damage event as the death itself: there is no separate hurt reaction, and
    // only the direction of the blow is used.
    enemySubscriptions_ += enemy->GotDamaged.Subscribe(
        [this](core::Unit&, goodies::Vector2Int direction) { OnDeath(direction); });
    enemySubscriptions_ += enemy->Attacked.Subscribe(
        [this](core::Player& player, float delay) { OnAttacked(player, delay); });
    enemySubscriptions_ += enemy->TraitActivated.Subscribe(
        [this](const core::Trait& trait) { OnTraitActivated(trait); });
    enemySubscriptions_ += enemy->TraitDeactivated.Subscribe(
        [this](const core::Trait& trait) { OnTraitDeactivated(trait); });
    enemySubscriptions_ +=
        enemy->BecameImmune.Subscribe([this] { TintTo(Colors::Gold, tintTime); });
    enemySubscriptions_ +=
        enemy->BecameVulnerable.Subscribe([this] { TintTo(Colors::White, tintTime); });
    enemySubscriptions_ += enemy->SparkTraitTriggered.Subscribe([this] {
        sparkEffect->Emit(4);
        PlayCue(sfxSpark);
    });
    // Without a hand view the enemy simply gets no spark hints. The handlers ask for cantrip
    // traits when the hint comes, not here, so a trait gained or lost after binding still counts.
    if (HandView* hand = boundViews.handView) {
        enemySubscriptions_ += hand->SparkHintTelegraphed.Subscribe([this] {
            if (enemy != nullptr && enemy->HasAnyOnCantripTraits())
                sparkEffect->Play();
        });
        enemySubscriptions_ += hand->SparkHintCleared.Subscribe([this] {
            if (enemy != nullptr && enemy->HasAnyOnCantripTraits())
                sparkEffect->Stop();
        });
    }
    // Traits that became active before this point raised their event with no handler here, so
    // their effects are started by hand.
    for (const core::Trait* trait : enemy->AllTraits())
        if (enemy->IsTraitActive(*trait))
            OnTraitActivated(*trait);
    // The same catch-up for immunity, set directly because there is no change to animate.
    if (!enemy->IsVulnerable)
        image->SetColor(Colors::Gold);
    UnitView::Bind(boundViews, boundEnemy);
}

void EnemyView::Unbind() {
    // The handlers go first, while `enemy` is still set, so none of them can run against a cleared
    // pointer.
    enemySubscriptions_.Clear();
    UnitView::Unbind();
    enemy = nullptr;
}

void EnemyView::Represent() {
    const engine::Sprite* sprite = enemy ? EnemySprite(sprites, enemy->Type().Sprite) : nullptr;
    image->SetSprite(sprite);
    image->SetActive(sprite != nullptr);
}

void EnemyView::OnPlaced(core::Tile& tile) {
    UnitView::OnPlaced(tile);
    // Being first among its siblings puts the figure behind the others on the same parent. It is
    // repeated after each move to keep that order.
    SetAsFirstSibling();
}

void EnemyView::OnMoved(core::Tile& tile) {
    UnitView::OnMoved(tile);
    SetAsFirstSibling();
    PlayCue(sfxMove);
}

// --- Traits --------------------------------------------------------------------------------

ParticleNode* EnemyView::EffectOf(const core::Trait& trait) const {
    auto it = effectByTrait.find(&trait);
    return it != effectByTrait.end() ? it->second : nullptr;
}

// Makes the effect on first use and keeps it in the map, so a trait that switches on and off
// reuses one node.
ParticleNode* EnemyView::EnsureEffect(const core::Trait& trait) {
    if (ParticleNode* effect = EffectOf(trait))
        return effect;
    const auto aura = AuraOf(trait);
    if (!aura)
        return nullptr;
    auto* effect = AddChild<ParticleNode>("Effect " + trait.Id(), ParticleLooks::TraitAura(*aura));
    effect->Place({0.5f, 0.5f}, {0, -10}, {0, 0});
    // Behind the picture, so the aura surrounds the figure.
    effect->SetSiblingIndex(image->SiblingIndex());
    effectByTrait[&trait] = effect;
    return effect;
}

void EnemyView::OnTraitActivated(const core::Trait& trait) {
    if (ParticleNode* effect = EnsureEffect(trait)) {
        effect->SetActive(true);
        effect->Play();
    }
}

void EnemyView::OnTraitDeactivated(const core::Trait& trait) {
    // Uses `EffectOf` rather than `EnsureEffect`, so a trait that never showed an aura does not
    // get a node just to be stopped.
    if (ParticleNode* effect = EffectOf(trait))
        effect->Stop();
}

void EnemyView::StopAllTraitEffects() {
    for (auto& [trait, effect] : effectByTrait)
        effect->Stop();
}

// --- Attack --------------------------------------------------------------------------------

void EnemyView::OnAttacked(core::Player& player, float delay) {
    if (enemy == nullptr || enemy->GetTile() == nullptr || views == nullptr ||
        views->game == nullptr)
        return;
    // The position is copied before the animation starts, so the hero is told where the blow came
    // from at launch.
    const goodies::Vector2Int source = enemy->GetTile()->Position();
    goodies::SequenceHandle animation = views->game->StartSequence(AttackAnimation(&player, delay));
    player.GetAttacked(source, animation);
}

goodies::Sequence EnemyView::AttackAnimation(core::Player* player, float delay) {
    // A local copy, because `Unbind` may clear the member while the coroutine waits.
    core::Enemy* attacker = enemy;
    if (attacker == nullptr || attacker->GetTile() == nullptr || player->GetTile() == nullptr)
        co_return;
    // Start and direction are fixed before the delay, so the blow goes where the hero stood when
    // the attack was launched.
    const Vec2 from = PositionOf(*attacker->GetTile());
    const Vec2 direction = (PositionOf(*player->GetTile()) - from).Normalized();
    if (delay > 0)
        co_await goodies::CachedWaits::WaitForSeconds(delay);
    const AttackFx* fx = AttackFx::Find(attacker->Type().AttackFx);
    if (fx == nullptr) {
        PlayCue(sfxSwipe);
        auto& tweens = GetTweens();
        // The punch swings around the position it starts from. Stopping other motion and returning
        // to the tile first keeps a half-finished move from becoming the new resting place.
        tweens.KillTweensOf(this);
        SetLocalPosition(from);
        moveSequence.clear();
        // The swing lasts 0.3 seconds but the coroutine resumes after `impactTime`, 0.1, so the
        // hero is hit while the figure is still moving. For a hero straight to the right the
        // direction is (1, 0) and the punch is (50, 0).
        engine::Tween punch = tweens.Punch(this, NodeTweens::LocalPosition(this),
                                           goodies::Vector2(direction * meleePunch), 0.3f, 10, 1);
        co_await punch.WaitForElapsed(impactTime);
    } else {
        // With a ranged effect the moment of impact is whenever its own sequence ends.
        co_await fx->Play(*views, *this, *attacker, *player, direction);
    }
}

// --- Death ---------------------------------------------------------------------------------

void EnemyView::OnDeath(goodies::Vector2Int hit) {
    // A second blow during the fade must not restart the tweens or push the view to the pool
    // twice.
    if (isDying_)
        return;
    isDying_ = true;
    auto& tweens = GetTweens();
    // A tint still running would compete with the fade for the image's colour.
    colorTween.KillActive();
    tweens.Fade(image, NodeTweens::Alpha(image), 0.0f, deathFadeTime).SetEase(engine::Ease::InSine);
    tweens.Fade(shadow, NodeTweens::Alpha(shadow), 0.0f, deathFadeTime);
    const bool yeet = enemy != nullptr && enemy->Type().IsYeetable && enemy->GetTile() != nullptr;
    if (yeet) {
        // The target lies 1.5 board units from the tile along the blow. The flight takes 0.45
        // seconds and the fade 0.4, so the figure is invisible just before it stops.
        const Vec2 direction = Vec2(goodies::VectorExtensions::ToVector2(hit)).Normalized();
        const Vec2 to =
            PositionOf(*enemy->GetTile()) + direction * (yeetDistance * BoardView::WorldUnit);
        moveTween.KillActive();
        moveSequence.clear();
        tweens.Move(this, NodeTweens::LocalPosition(this), to, yeetTime)
            .SetEase(engine::Ease::OutCubic);
    }
    StopAllTraitEffects();
    sparkEffect->Stop();
    // Copied now because `Unbind` clears `enemy`. Everything read from the enemy has to come
    // before that call.
    const std::string splat = enemy != nullptr ? enemy->Type().sfxSplat : std::string();
    Unbind();
    // Two seconds outlast both the fade and the flight, so the view is not reused while they run.
    // Without a pool it is only deactivated.
    tweens.DelayedCall(
        cleanUpDelay,
        [this] {
            SetActive(false);
            if (pool_ != nullptr)
                pool_->Push(this);
        },
        this);
    // A sound id that is empty or only spaces and tabs means a silent death.
    if (splat.find_first_not_of(" \t") != std::string::npos)
        PlayCue(splat);
}

}  // namespace marchbrute::presentation
