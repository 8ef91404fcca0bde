#pragma once

#include <string_view>

#include "engine/geometry.h"
#include "goodies/sequence.h"

namespace marchbrute::core {
class Enemy;
class Player;
}  // namespace marchbrute::core

namespace marchbrute::engine::ui {
class Node;
}

namespace marchbrute::presentation {

class EnemyView;
class Views;

// The ranged attack of an enemy type: a projectile that flies from the enemy's square to the
// hero's while the enemy recoils. An enemy type names its effect by view template ("effects/
// arrow", "effects/blight-ball", "effects/lightning"); a type without one attacks in melee.
//
// Effects are shared and stateless: each Play makes its own projectile under the views hub's
// effects layer and lets it go three seconds after it lands, when its trail has faded.
class AttackFx {
  public:
    virtual ~AttackFx() = default;

    // The effect a view template names; null for none (melee) or an unknown name (logged once).
    static const AttackFx* Find(std::string_view viewTemplate);

    // Flies the projectile; ends when it lands (the moment of impact). `direction` is the
    // normalised vector from the enemy's square to the hero's, in board space.
    goodies::Sequence Play(Views& views, EnemyView& enemyView, core::Enemy& enemy,
                           core::Player& player, engine::Vec2 direction) const;

  protected:
    enum class Flight { Arc, Straight };
    AttackFx(Flight flight, float seconds, std::string_view cue)
        : flight_(flight), seconds_(seconds), cue_(cue) {}

    // Builds the projectile under `parent`, at its origin.
    virtual engine::ui::Node* MakeProjectile(Views& views, engine::ui::Node& parent) const = 0;
    // Whether the projectile's upward axis points along its flight.
    virtual bool IsOriented() const { return false; }
    // Whether only its picture does (the projectile itself, and any trail, stay upright).
    virtual bool PointsPictureAlongFlight() const { return false; }

  private:
    goodies::Sequence Fly(Views* views, EnemyView* enemyView, engine::Vec2 source,
                          engine::Vec2 target, engine::Vec2 direction) const;

    Flight flight_;
    float seconds_;
    std::string_view cue_;
};

// An arrow lobbed in a low arc.
class ArrowShot final : public AttackFx {
  public:
    static constexpr std::string_view sfxArrow = "{7fb13f20-3220-41e3-be67-52c7de55b16c}";
    ArrowShot() : AttackFx(Flight::Arc, 0.2f, sfxArrow) {}

  protected:
    engine::ui::Node* MakeProjectile(Views& views, engine::ui::Node& parent) const override;
    bool PointsPictureAlongFlight() const override { return true; }
};

// A ball of blight lobbed in an arc, trailing mist.
class BlightShot final : public AttackFx {
  public:
    static constexpr std::string_view sfxBlight = "{e2e0cbbc-3efe-4d78-8c1b-d2a1882ee6d7}";
    BlightShot() : AttackFx(Flight::Arc, 0.3f, sfxBlight) {}

  protected:
    engine::ui::Node* MakeProjectile(Views& views, engine::ui::Node& parent) const override;
};

// A lightning bolt striking straight at the hero.
class LightningShot final : public AttackFx {
  public:
    static constexpr std::string_view sfxThunder = "{d5b660d8-231e-4e37-8ec5-6215c35366e6}";
    LightningShot() : AttackFx(Flight::Straight, 0.15f, sfxThunder) {}

  protected:
    engine::ui::Node* MakeProjectile(Views& views, engine::ui::Node& parent) const override;
    bool IsOriented() const override { return true; }
};

}  // namespace marchbrute::presentation
