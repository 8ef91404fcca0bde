#pragma once

namespace marchbrute::core {

class Enemy;
class GameContext;

// A trait that works out its own activity from the state of the game, instead of starting from
// IsInitiallyActive and being switched by triggers. The enemy evaluates it when its traits are
// evaluated; the trait's own handlers evaluate it again whenever something it depends on
// changes.
class IContinuousTrait {
  public:
    virtual ~IContinuousTrait() = default;
    // Recomputes whether the trait is active for the enemy and stores it with SetTraitActive.
    virtual void Evaluate(GameContext& game, Enemy& enemy) const = 0;
};

}  // namespace marchbrute::core
