#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// An on-attacked trait: the enemy sidesteps the hit, one square along each axis the hit came
// along, if that square is on the board and free; otherwise it is destroyed. The sidestep is a
// push: on-moving traits fire and the enemy telegraphs from its new square.
class Nimble : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
