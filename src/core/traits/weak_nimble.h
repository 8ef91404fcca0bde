#pragma once

#include "core/traits/nimble.h"

namespace marchbrute::core {

// Nimble once per turn cycle: after a sidestep the trait turns itself off, so the next hit in
// the same turn lands, and it turns on again whenever a new turn cycle begins.
class WeakNimble final : public Nimble {
  public:
    using Nimble::Nimble;

    void RegisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void UnregisterExtraTriggers(GameContext& game, Enemy& enemy) const override;
    void Trigger(GameContext& game, Enemy& enemy, goodies::Vector2Int direction) const override;
};

}  // namespace marchbrute::core
