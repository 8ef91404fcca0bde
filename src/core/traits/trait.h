#pragma once

#include <string>
#include <string_view>

namespace marchbrute::core {

class Enemy;
class GameContext;

// What gives an enemy its special behaviour. An enemy type places each of its traits in one or
// more of its six lists, and the list decides when the trait fires (before a step, instead of
// damage, at death, on the hero's cantrip) or whether it makes the enemy immune; see Enemy.
//
// Traits are authored assets ("Trait/<Name>") shared by many enemy types: they are stateless,
// and everything a trait knows about one enemy (whether it is active, the handlers it subscribed
// for it) lives in that enemy. That is why every operation is const and takes the enemy.
class Trait {
  public:
    static constexpr std::string_view IdPrefix = "Trait/";

    explicit Trait(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    Trait(const Trait&) = delete;
    Trait& operator=(const Trait&) = delete;
    virtual ~Trait() = default;

    const std::string& Id() const { return id_; }
    // The phrases of `Id` and `Id` + "Description", shown in the enemy's tooltip.
    std::string DisplayName() const;
    std::string Description() const;

    // The activity an enemy's trait starts with, unless the trait is continuous.
    virtual bool IsInitiallyActive() const { return true; }
    // A trait that reacts to game events subscribes one handler per enemy here and keeps it in
    // the enemy's ExtraTriggerRegistrar; Unregister drops it again. Called from the enemy's
    // EvaluateTraits and Die.
    virtual void RegisterExtraTriggers(GameContext& /*game*/, Enemy& /*enemy*/) const {}
    virtual void UnregisterExtraTriggers(GameContext& /*game*/, Enemy& /*enemy*/) const {}

  private:
    std::string id_;
};

}  // namespace marchbrute::core
