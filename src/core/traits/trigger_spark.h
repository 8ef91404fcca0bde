#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// A spark: the hero's cantrip reaction without a card. The board shows the spark at the
// enemy's square, the hero counts as having triggered a cantrip this turn, and the enemies'
// on-cantrip traits are queued to fire with the mid-turn triggers. Unlike the hero's cantrip,
// no card is drawn. Placed among the on-cantrip traits it would set off itself for ever, so the
// loader refuses that.
class TriggerSpark final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
