#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goodies/random.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class EnemyType;
class GameContext;
class Trait;

// One fighting floor of a dungeon as authored: its base mana, its enemies that are always
// placed, and whether the first of them is the floor's champion.
struct FloorSeed {
    std::int32_t mana = 0;
    bool isFirstEnemyChampion = false;
    std::vector<const EnemyType*> seedEnemies;
};

// The layout of one floor, generated when it starts: which enemy type starts on which square,
// with an optional extra immunity trait per square, plus the floor's surplus mana and its
// gauntlet data. Lives only until the floor's enemies and loot are spawned.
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
    // The enemy types of the non-empty squares, column by column.
    std::vector<const EnemyType*> Enemies() const;

    // The chosen enemies' total cost minus the mana budget; may be negative.
    float extraMana = 0.0f;
    bool isGauntlet = false;
    // Floor index - floor count + 1: 1 for the first floor past the last seed.
    std::int32_t gauntletLevel = 0;
    bool isTutorial = false;

  private:
    static constexpr std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(x * Height + y);
    }
    std::array<const EnemyType*, Width * Height> enemyTypes_{};
    std::array<const Trait*, Width * Height> extraImmuneTraits_{};
};

// A dungeon: the ordered floor seeds of its fighting floors (their count fixes the floor kinds
// of a run), the pool of enemies it may draw from, its sounds and look, and the trait that
// marks a floor's champion. An authored asset, never changed by generation: seed lists are
// copied before anything is added.
class Dungeon {
  public:
    static constexpr std::string_view IdPrefix = "Dungeon/";
    static constexpr int floorIterations = 5;
    static constexpr int gauntletLevelMana = 5;

    // `assetName` is the name after the kind ("Caves" for "Dungeon/Caves").
    explicit Dungeon(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    Dungeon(const Dungeon&) = delete;
    Dungeon& operator=(const Dungeon&) = delete;

    std::vector<FloorSeed> dungeonFloorSeeds;
    std::vector<const EnemyType*> possibleEnemies;
    std::string sfxIntro;
    std::string sfxTheme;
    std::string viewTemplate;
    const Trait* championTrait = nullptr;
    bool isTutorial = false;
    const EnemyType* capybear = nullptr;
    const EnemyType* blightMatron = nullptr;
    const EnemyType* sparkImp = nullptr;

    const std::string& Id() const { return id_; }
    int FloorCount() const { return static_cast<int>(dungeonFloorSeeds.size()); }

    // The layout of the floor at `index`. All randomness comes from the game's gameplay
    // generator, so the same seed gives the same floor.
    DungeonFloor GetFloor(int index, GameContext& game) const;
    DungeonFloor GenerateTutorialFloor(int index) const;
    DungeonFloor GenerateFloor(int index, GameContext& game) const;
    // The seed of a floor past the last one; its mana grows with the level.
    FloorSeed GenerateGauntletFloorSeed(int gauntletLevel, goodies::Random& random) const;
    // The squares enemies may start on, in order: the three top rows for up to 15 enemies,
    // the four top rows for more. The bottom row, where the hero enters, is never used.
    static std::vector<goodies::Vector2Int> Positions(int enemiesCount);

  private:
    std::string id_;
};

}  // namespace marchbrute::core
