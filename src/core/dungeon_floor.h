#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace marchbrute::core {

class EnemyType;
class Trait;

// The layout of one fighting floor, generated when it starts: which enemy type starts on which
// square, with an optional extra immunity trait per square (the champion's), plus the floor's
// surplus mana and its gauntlet data. A plain value that lives only until the floor's enemies
// and loot are spawned; squares are indexed [x, y] with (0, 0) at the bottom left.
class DungeonFloor {
  public:
    static constexpr int Width = 5;
    static constexpr int Height = 5;

    const EnemyType* operator()(int x, int y) const { return enemyTypes_[Index(x, y)]; }
    void Set(int x, int y, const EnemyType* type) { enemyTypes_[Index(x, y)] = type; }
    const Trait* ExtraImmuneTrait(int x, int y) const { return extraImmuneTraits_[Index(x, y)]; }
    void SetExtraImmuneTrait(int x, int y, const Trait* trait) {
        extraImmuneTraits_[Index(x, y)] = trait;
    }
    // The enemy types of the non-empty squares in grid order: column by column from the left,
    // each from the bottom up.
    std::vector<const EnemyType*> Enemies() const;

    // The chosen enemies' total cost minus the mana budget; may be negative. The loot manager
    // pays half of it out as extra gold.
    float extraMana = 0.0f;
    // Floors past the last seed. `gauntletLevel` is floor index - floor count + 1 on every
    // floor: 1 for the first gauntlet floor, 0 or negative (and unused) before.
    bool isGauntlet = false;
    std::int32_t gauntletLevel = 0;
    bool isTutorial = false;

  private:
    static constexpr std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(x * Height + y);
    }
    std::array<const EnemyType*, Width * Height> enemyTypes_{};
    std::array<const Trait*, Width * Height> extraImmuneTraits_{};
};

}  // namespace marchbrute::core
