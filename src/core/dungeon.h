#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dungeon_floor.h"
#include "core/floor_seed.h"
#include "goodies/random.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class EnemyType;
class GameContext;
class Trait;

// A dungeon: the ordered floor seeds of its fighting floors (their count fixes the floor kinds
// of a run), the pool of enemy types generation draws from, its sounds and menu picture, and
// the trait that marks a floor's champion. An authored asset, shared and never changed by
// generation: seed lists are copied before anything is added, and a gauntlet seed is a new
// value.
//
// Generation spends a mana budget: the seed's enemies are always placed, then enemies are
// drawn (a drawn enemy's herd member first, else a related type) until the budget is spent.
// Five candidate sets are drawn and the one whose cost is closest to the seed's mana wins.
// Every draw comes from the game's gameplay generator in a fixed order, so a floor is a
// function of the generator's seed, the chain level and the data.
class Dungeon {
  public:
    static constexpr std::string_view IdPrefix = "Dungeon/";
    static constexpr std::string_view FortressId = "Dungeon/Fortress";
    static constexpr int floorIterations = 5;
    static constexpr int gauntletLevelMana = 5;
    // The gauntlet is endless for any player, but not for the arithmetic: past this level the
    // floors stay as hard as this one (the floor index stops growing), so seeds, mana and the
    // rows of blight a gauntlet floor starts with stay small.
    static constexpr int MaxGauntletLevel = 100;
    // There are 20 start squares: the four top rows.
    static constexpr int MaxEnemies = 20;
    // Chain thresholds and the extra budget multiplier each adds, summed in this order.
    static constexpr std::array<std::pair<int, float>, 5> extraManaMultiplierByChain{
        {{1, 0.2f}, {3, 0.2f}, {5, 0.1f}, {7, 0.1f}, {9, 0.1f}}};

    // `assetName` is the name after the kind ("Caves" for "Dungeon/Caves").
    explicit Dungeon(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    Dungeon(const Dungeon&) = delete;
    Dungeon& operator=(const Dungeon&) = delete;

    std::vector<FloorSeed> dungeonFloorSeeds;
    std::vector<const EnemyType*> possibleEnemies;
    // Sound events: played when the dungeon is chosen, and its music.
    std::string sfxIntro;
    std::string sfxTheme;
    // The dungeon's picture on the dungeon selection screen.
    std::string viewTemplate;
    const Trait* championTrait = nullptr;
    // The tutorial's floors are fixed layouts of these two types.
    bool isTutorial = false;
    const EnemyType* capybear = nullptr;
    const EnemyType* blightMatron = nullptr;
    // Joins the random gauntlet seeds of the fortress three times.
    const EnemyType* sparkImp = nullptr;

    const std::string& Id() const { return id_; }
    int FloorCount() const { return static_cast<int>(dungeonFloorSeeds.size()); }
    // The highest floor index a run of this dungeon can reach: the last gauntlet level.
    int MaxFloorIndex() const { return FloorCount() + MaxGauntletLevel - 1; }

    // The layout of the floor at `index`, called by the floor start once the run's generator
    // has been re-seeded and saved.
    DungeonFloor GetFloor(int index, GameContext& game) const;
    // The tutorial's fixed layouts; no randomness.
    DungeonFloor GenerateTutorialFloor(int index) const;
    DungeonFloor GenerateFloor(int index, GameContext& game) const;
    // The seed of a floor past the last one: the last seed's mana plus 5 per level, and a
    // champion. Every third level fights the boss floor's enemies again; the others draw
    // three enemies.
    FloorSeed GenerateGauntletFloorSeed(int gauntletLevel, goodies::Random& random) const;
    // The squares enemies may start on, in order: the three top rows for up to 15 enemies,
    // the four top rows for more. The bottom row, where the hero enters, is never used.
    static std::vector<goodies::Vector2Int> Positions(int enemiesCount);
    // The factor the chain level puts on a seed's mana: 1 at chain 0 up to 1.7 from chain 9.
    static float ManaMultiplier(int chainLevel);

  private:
    // One candidate set: a copy of the seed list, topped up with drawn enemies.
    std::vector<const EnemyType*> DrawCandidateSet(const FloorSeed& seed, float budget,
                                                   goodies::Random& random) const;

    std::string id_;
};

}  // namespace marchbrute::core
