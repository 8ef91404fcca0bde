#pragma once

#include "core/traits/continuous_trait.h"
#include "core/traits/trait.h"

namespace marchbrute::core {

// A continuous trait that is active while the hero stands on none of the enemy's eight
// neighbours: in an immunity list, the enemy can only be hit from right beside it.
// It re-evaluates whenever the enemy or the hero changes square and when a floor starts.
class Vigilant final : public Trait, public IContinuousTrait {
  public:
    using Trait::Trait;

    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void Evaluate(GameContext& game, Enemy& enemy) const override;
};

}  // namespace marchbrute::core
