#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// The enemy sets off on its walk at once. The walk runs on the game alongside whatever fired
// the trait, which does not wait for it: the spark reaction goes on to the next enemy.
class OnCantripMove final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
