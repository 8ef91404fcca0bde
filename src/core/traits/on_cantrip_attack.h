#pragma once

#include "core/traits/trigger_trait.h"

namespace marchbrute::core {

// The enemy carries out its telegraphed attack at once: the hero is hit if it stands on the
// marked squares. The telegraph stays for the enemy turn.
class OnCantripAttack final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;

    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
