#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// The hero gains three shields, one at a time and without the shield sound.
class Ward final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
