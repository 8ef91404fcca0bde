#pragma once

#include "core/traits/continuous_trait.h"
#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// A continuous trait that is active while the hero has triggered a cantrip (or a spark) this
// turn. It re-evaluates when fired (it sits among the on-cantrip traits, so the spark reaction
// turns it on) and when the hero's fighting turn ends, which clears the hero's flag first and so
// turns it off again.
class OnCantripImmune final : public TriggerTrait, public IContinuousTrait {
  public:
    using TriggerTrait::TriggerTrait;

    bool IsInitiallyActive() const override { return false; }
    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
    void Evaluate(GameContext& game, Enemy& enemy) const override;
};

}  // namespace marchbrute::core
