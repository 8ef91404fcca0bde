#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "goodies/event.h"
#include "goodies/vector2.h"
#include "presentation/unit_view.h"

namespace marchbrute::core {
class Player;
class PlayerType;
}  // namespace marchbrute::core

namespace marchbrute::engine::ui {
class ParticleNode;
}

namespace marchbrute::presentation {

// The hero's figure: the character's helm with glowing eyes whose trails follow every step.
// It walks to each square the hero moves to (drawn in front of the other units of its row),
// recoils when hit or hit in its shield, jerks towards the target when it shoots an arrow, and
// plays the hero's cues.
//
// One per game, made from the character's view template by the board view when the hero is
// spawned. Invariant: bound to the run's hero for the rest of the game.
class PlayerView final : public UnitView {
  public:
    static constexpr std::string_view sfxLandMove = "{0ae67c48-abb4-4e68-bdc5-b9e36370a29c}";
    static constexpr std::string_view sfxDamageShield = "{e0e420f9-b628-4d57-a254-09ea88da4500}";
    static constexpr std::string_view sfxCantrip = "{b50f75f9-c034-4ae5-a12c-59ed2e43c4a6}";
    static constexpr std::string_view sfxGraspedDamaged = "{e3aacaa1-3e18-4fe8-ba1a-d6720668621d}";
    static constexpr std::string_view sfxGraspedMoved = "{c3687b22-ad36-4caf-ac3f-563d52794356}";
    static constexpr float punchDistance = 60;

    // The character's figure from its view template ("heroes/marchbrute"); an unknown template
    // gets the default figure.
    PlayerView(engine::SpriteLibrary& sprites, float size, const std::string& viewTemplate);
    ~PlayerView() override;

    void Bind(Views& views, core::Player& player);
    void SetEyesActive(bool active);
    void Punch(goodies::Vector2Int direction);

    void OnPlaced(core::Tile& tile) override;
    void OnMoved(core::Tile& tile) override;

    core::Player* GetPlayer() const { return player; }

  private:
    core::Player* player = nullptr;
    std::string sfxDamaged;
    std::vector<engine::ui::ParticleNode*> eyeTrails;
    goodies::Subscriptions playerSubscriptions_;
};

}  // namespace marchbrute::presentation
