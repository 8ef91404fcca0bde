#pragma once

#include <functional>

namespace marchbrute::core {

class Enemy;
class GameContext;
class Trait;

// The handler of the traits whose activity depends on where the hero stands relative to their
// enemy: `evaluate` runs when the enemy or the hero changes square and when a floor starts.
// Registered under `trait` in the enemy's ExtraTriggerRegistrar.
void RegisterProximityTriggers(const Trait& trait, GameContext& game, Enemy& enemy,
                               std::function<void()> evaluate);

}  // namespace marchbrute::core
