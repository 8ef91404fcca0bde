#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marchbrute::core {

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

constexpr bool SharesAffinity(EnemyAffinity a, EnemyAffinity b) {
    return (static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b)) != 0;
}

// What an enemy is: how it looks and sounds, how it walks, what it costs floor generation,
// and the flags the rules test (bosses, obstacles, splash resistance). An authored asset,
// loaded once, shared by const pointer and never changed by the rules; every enemy is one life
// of a type.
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
    // Steps taken in one enemy turn; 0 stays put.
    std::int32_t MovementSteps = 0;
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
