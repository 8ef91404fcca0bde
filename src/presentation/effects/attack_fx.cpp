/*
 * Turns an enemy type's view template into a shared effect object and runs its shot over the
 * board. Play resolves both squares to plain points, then Fly asks the subclass for a projectile,
 * turns it if the subclass wants that, and starts the cue, the enemy's recoil and the flight
 * together. The caller's wait ends with the flight, while a delayed call on the projectile itself
 * handles the clean-up afterwards. The effect objects hold only constants, so several shots can
 * share one at the same time.
 */
#include "presentation/effects/attack_fx.h"

#include <cmath>
#include <set>
#include <string>

#include "core/enemy.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "goodies/log.h"
#include "presentation/board_view.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/enemy_view.h"
#include "presentation/views.h"

namespace marchbrute::presentation {

using engine::Color;
using engine::Tweens;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::Node;
using engine::ui::NodeTweens;
using engine::ui::ParticleNode;

namespace {

constexpr float recoilDistance = 20;
constexpr float recoilTime = 0.15f;
constexpr float arcHeight = 2;  // in board units
// Must outlast the longest trail particle, which lives 0.4 s, or the trail would vanish in one
// step.
constexpr float lingerTime = 3;

// The flights are short, so the rate is high: 90 per second gives about 27 particles over a 0.3 s
// flight. Each starts between 60% and 100% of `size` and shrinks to a fifth, so size 22 starts at
// 13.2 to 22 and the largest ends at 4.4.
engine::ParticleSettings Trail(Color color, float size) {
    engine::ParticleSettings s;
    s.lifetime = {0.2f, 0.4f};
    s.speed = {0, 20};
    s.size = {size * 0.6f, size};
    s.rateOverTime = 90;
    s.startColor = color;
    s.additive = true;
    s.sizeOverLifetime = engine::ParticleCurve::Linear(1, 0.2f);
    s.colorOverLifetime = engine::ParticleGradient::FadeOut();
    return s;
}

// Returns the picture, not the projectile: the projectile is its parent node, which callers reach
// through Parent(). The child must keep the name "Image", because Fly looks it up by that name to
// turn it and to hide it on impact.
Image* ProjectileImage(Views& views, Node& parent, const char* name, const char* sprite,
                       Vec2 size) {
    auto* root = parent.AddChild<Node>(name);
    root->SetSizeDelta(size);
    auto* image = root->AddChild<Image>("Image", views.Sprites().Find(sprite));
    image->Stretch();
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

const AttackFx* AttackFx::Find(std::string_view viewTemplate) {
    static const ArrowShot arrow;
    static const BlightShot blight;
    static const LightningShot lightning;
    // Melee types come through here with an empty template, so this test precedes the warning and
    // keeps them out of the log.
    if (viewTemplate.empty())
        return nullptr;
    if (viewTemplate == "effects/arrow")
        return &arrow;
    if (viewTemplate == "effects/blight-ball")
        return &blight;
    if (viewTemplate == "effects/lightning")
        return &lightning;
    static std::set<std::string, std::less<>> warned;
    // insert reports true only for a name not yet in the set, so a second enemy with the same
    // unknown template adds no further warning.
    if (warned.insert(std::string(viewTemplate)).second)
        goodies::Log::Warning(
            "[AttackFx.Find] No attack effect named {}; the enemy attacks in melee", viewTemplate);
    return nullptr;
}

goodies::Sequence AttackFx::Play(Views& views, EnemyView& enemyView, core::Enemy& enemy,
                                 core::Player& player, Vec2 direction) const {
    BoardView* board = enemyView.Board();
    // Without a board or with either side off its square there is nothing to fly between; the
    // sequence ends at once and the caller carries on.
    if (board == nullptr || enemy.GetTile() == nullptr || player.GetTile() == nullptr)
        co_return;
    // The positions are passed as values, so the projectile keeps its course even if the enemy or
    // the hero changes squares during the flight.
    co_await Fly(&views, &enemyView, board->TilePosition(*enemy.GetTile()),
                 board->TilePosition(*player.GetTile()), direction);
}

goodies::Sequence AttackFx::Fly(Views* views, EnemyView* enemyView, Vec2 source, Vec2 target,
                                Vec2 direction) const {
    Node* parent = views->boardEffectsParent;
    if (parent == nullptr)
        co_return;
    Node* projectile = MakeProjectile(*views, *parent);
    projectile->SetLocalPosition(source);
    const Vec2 along = target - source;
    // Degrees anticlockwise from straight up, the way the pictures point at rest. A flight
    // straight up gives 0; one to the right, along = (1, 0), gives atan2(-1, 0) = -90.
    const float towardsTarget = std::atan2(-along.x, along.y) * 180.0f / 3.14159265f;
    // Turning the whole projectile turns its trail too, so this case wins over turning the picture
    // alone. A projectile that asks for neither flies upright.
    if (IsOriented())
        projectile->SetRotation(towardsTarget);
    else if (PointsPictureAlongFlight())
        if (Node* picture = projectile->Find("Image"))
            picture->SetRotation(towardsTarget);
    PlayCue(cue_);
    auto& tweens = projectile->GetTweens();
    tweens.Punch(enemyView, NodeTweens::LocalPosition(enemyView),
                 goodies::Vector2(direction * recoilDistance), recoilTime, 10, 1);
    engine::Tween flight =
        flight_ == Flight::Arc
            ? tweens.Jump(projectile, NodeTweens::LocalPosition(projectile), target,
                          arcHeight * BoardView::WorldUnit, 1, seconds_)
            : tweens.Move(projectile, NodeTweens::LocalPosition(projectile), target, seconds_);
    flight.SetEase(engine::Ease::Linear).OnComplete([projectile] {
        // The picture is spent on impact; the trail fades out before the projectile goes.
        if (auto* image = projectile->Find("Image"))
            image->SetActive(false);
        // Stop ends the emission but the node stays, so particles already in the air can fade
        // during the linger time.
        for (auto* trail : projectile->FindAll<ParticleNode>())
            trail->Stop();
        projectile->GetTweens().DelayedCall(
            lingerTime, [projectile] { projectile->Destroy(); }, projectile);
    });
    // Waits for the landing only; the linger runs on by itself and does not hold up the attack.
    co_await flight.WaitForCompletion();
}

Node* ArrowShot::MakeProjectile(Views& views, Node& parent) const {
    Image* image = ProjectileImage(views, parent, "Arrow", "effects/arrow", {70, 70});
    return image->Parent();
}

Node* BlightShot::MakeProjectile(Views& views, Node& parent) const {
    Image* image = ProjectileImage(views, parent, "BlightBall", "effects/blight-ball", {54, 54});
    // The trail hangs on the projectile beside the picture, so hiding the picture on impact leaves
    // it in view.
    auto* trail = image->Parent()->AddChild<ParticleNode>(
        "Trail", Trail(Color::FromRgba8(199, 139, 255, 200), 22));
    trail->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    trail->SetSiblingIndex(0);
    trail->Play();
    return image->Parent();
}

Node* LightningShot::MakeProjectile(Views& views, Node& parent) const {
    Image* image = ProjectileImage(views, parent, "Lightning", "effects/lightning", {60, 110});
    auto* trail = image->Parent()->AddChild<ParticleNode>(
        "Trail", Trail(Color::FromRgba8(184, 243, 255, 230), 16));
    trail->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    // Puts the trail before the picture in child order, although it was added after it.
    trail->SetSiblingIndex(0);
    trail->Play();
    return image->Parent();
}

}  // namespace marchbrute::presentation
