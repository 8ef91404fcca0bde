#pragma once

#include "core/traits/trait.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

// A trait that does something when fired: on-moving, on-attacked, on-killed and on-cantrip
// lists hold trigger traits only.
class TriggerTrait : public Trait {
  public:
    using Trait::Trait;

    // `direction` is the step being made, the direction of the hit, or (0, 0) for the spark
    // reaction and calls from handlers.
    virtual void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const = 0;
};

}  // namespace marchbrute::core
