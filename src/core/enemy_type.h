#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::core {

class TargetPattern;
class Trait;
class TriggerTrait;
class UnitMovementRule;

// The death splash the board view draws; both flags may be set.
enum class SplashType : std::int32_t { None = 0, Blood = 1, Sparks = 2 };

// Enemy families. Floor generation treats two types as related when their sets share a flag.
enum class EnemyAffinity : std::int32_t {
    None = 0,
    Beast = 1,
    Goblin = 2,
    Blight = 4,
    Golem = 8,
    Void = 16
};

constexpr SplashType operator|(SplashType a, SplashType b) {
    return static_cast<SplashType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasFlag(SplashType set, SplashType flag) {
    return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) ==
           static_cast<std::int32_t>(flag);
}

constexpr EnemyAffinity operator|(EnemyAffinity a, EnemyAffinity b) {
    return static_cast<EnemyAffinity>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

constexpr bool SharesAffinity(EnemyAffinity a, EnemyAffinity b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

// What an enemy is: how it attacks (an attack pattern), how it walks (a movement pattern, the
// rules that narrow its steps, the number of steps), which traits it has and in which of the six
// lists, how it looks and sounds, what it costs floor generation, and the flags the rules test
// (bosses, obstacles, splash resistance). An authored asset, loaded once, shared by const
// pointer and never changed by the rules; every enemy is one life of a type and copies the
// trait lists it may change.
class EnemyType {
  public:
    static constexpr std::string_view IdPrefix = "EnemyType/";
    static constexpr std::string_view DefaultSfxSplat = "{66a12012-94e0-4575-8db9-76e627bf9eee}";

    // `assetName` is the name after the kind ("Ward" for "EnemyType/Ward").
    explicit EnemyType(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    EnemyType(const EnemyType&) = delete;
    EnemyType& operator=(const EnemyType&) = delete;

    std::string Sprite;
    // The offsets it telegraphs; none: it never attacks.
    const TargetPattern* AttackPattern = nullptr;
    // The offsets one step may reach; none: it never moves.
    const TargetPattern* MovementPattern = nullptr;
    // Filters applied in order to the step candidates.
    std::vector<const UnitMovementRule*> MovementRules;
    // Steps taken in one enemy turn; 0 stays put.
    std::int32_t MovementSteps = 0;
    // Fired before every step or push, active or not.
    std::vector<const TriggerTrait*> OnMovingTraits;
    // Fired instead of damage when hit, while active.
    std::vector<const TriggerTrait*> OnAttackedTraits;
    // Fired when it dies in a fight, while active.
    std::vector<const TriggerTrait*> OnKilledTraits;
    // Fired by the spark reaction to the hero's cantrips.
    std::vector<const TriggerTrait*> OnCantripTraits;
    // While any of these is active the enemy cannot be hit.
    std::vector<const Trait*> ImmunityTraits;
    // Shown in the tooltip, or acting through their own event subscriptions.
    std::vector<const Trait*> OtherTraits;
    // The view template of the attack effect; empty: a short punch towards the hero.
    std::string AttackFx;
    // When it dies the view flings it away along the killing blow.
    bool IsYeetable = true;
    SplashType Splash = SplashType::Blood;
    // Played by the view when it dies; empty or blank is silent.
    std::string sfxSplat{DefaultSfxSplat};
    // At the highest chain its attacks land twice.
    bool isBoss = false;
    // Not an enemy to be beaten: it does not count towards winning a floor and is destroyed
    // when the floor is won.
    bool isObstacle = false;
    // Ignores every hit that is not a direct hit.
    bool isSplashResistant = false;
    EnemyAffinity affinity = EnemyAffinity::None;
    // The type floor generation likes to add beside this one.
    const EnemyType* herdMember = nullptr;
    float manaCost = 0.0f;

    const std::string& Id() const { return id_; }

  private:
    std::string id_;
};

}  // namespace marchbrute::core
