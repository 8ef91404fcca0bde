#pragma once

#include "core/traits/continuous_trait.h"
#include "core/traits/trait.h"

namespace marchbrute::core {

// A continuous trait that is active while some enemy that does not carry it, and is not an
// obstacle, is alive: a floor's champion (given this trait as an extra immunity) cannot be hit
// until everything else that must die is dead. Champions do not shield each other, so the last
// champions become vulnerable together. It re-evaluates after every batch of deaths, at every
// spawn (before the new enemy's own traits are evaluated, so a new enemy counts as an
// enemy without the trait) and when a floor starts.
class Champion final : public Trait, public IContinuousTrait {
  public:
    using Trait::Trait;

    bool IsInitiallyActive() const override { return false; }
    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void Evaluate(GameContext& game, Enemy& enemy) const override;
};

}  // namespace marchbrute::core
