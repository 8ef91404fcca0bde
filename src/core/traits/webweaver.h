#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// The hero is caught in a web (its next hand is one card smaller), and the weaver is
// destroyed by the effort. It destroys its own enemy, so it never belongs among the on-killed
// traits.
class Webweaver final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
