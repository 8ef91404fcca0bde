#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// A grasp on the hero along the direction, resolved after the current card: a single grasp
// pulls the hero one square when it can, several grasps (or a blocked pull) hit it instead.
class Grasp final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
