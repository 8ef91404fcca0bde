#include "core/dungeon.h"

#include <utility>

#include "core/enemy_type.h"
#include "core/game_context.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

namespace {

// Chain thresholds and the extra budget multiplier each adds, in order.
constexpr std::array<std::pair<int, float>, 5> extraManaMultiplierByChain{
    {{1, 0.2f}, {3, 0.2f}, {5, 0.1f}, {7, 0.1f}, {9, 0.1f}}};

float ManaMultiplier(int chainLevel) {
    float multiplier = 1.0f;
    for (const auto& [threshold, extra] : extraManaMultiplierByChain) {
        if (threshold <= chainLevel)
            multiplier += extra;
    }
    return multiplier;
}

float TotalCost(const std::vector<const EnemyType*>& enemies) {
    float total = 0.0f;
    for (const EnemyType* type : enemies)
        total += type->manaCost;
    return total;
}

}  // namespace

std::vector<const EnemyType*> DungeonFloor::Enemies() const {
    std::vector<const EnemyType*> enemies;
    for (const EnemyType* type : enemyTypes_) {
        if (type != nullptr)
            enemies.push_back(type);
    }
    return enemies;
}

DungeonFloor Dungeon::GetFloor(int index, GameContext& game) const {
    return isTutorial ? GenerateTutorialFloor(index) : GenerateFloor(index, game);
}

DungeonFloor Dungeon::GenerateTutorialFloor(int index) const {
    DungeonFloor floor;
    floor.isTutorial = true;
    if (index == 0) {
        floor.Set(0, 0, capybear);
        floor.Set(2, 4, capybear);
    } else if (index == 1) {
        floor.Set(2, 4, blightMatron);
    }
    return floor;
}

DungeonFloor Dungeon::GenerateFloor(int index, GameContext& game) const {
    goodies::Random& random = game.GameplayRandom();
    DungeonFloor floor;
    floor.gauntletLevel = index - FloorCount() + 1;
    floor.isGauntlet = floor.gauntletLevel > 0;
    const FloorSeed seed = floor.isGauntlet ? GenerateGauntletFloorSeed(floor.gauntletLevel, random)
                                            : dungeonFloorSeeds[static_cast<std::size_t>(index)];
    const float budget = static_cast<float>(seed.mana) * ManaMultiplier(game.ChainLevel);

    // The seed's enemies are always placed. Spending the rest of the budget on drawn enemies
    // is not done yet: the chosen set is the seed list itself.
    const std::vector<const EnemyType*> chosen = seed.seedEnemies;
    floor.extraMana = TotalCost(chosen) - budget;

    auto positions = Positions(static_cast<int>(chosen.size()));
    goodies::RandomExtensions::Shuffle(positions, random);
    for (std::size_t i = 0; i < chosen.size() && i < positions.size(); ++i) {
        const auto square = positions[i];
        floor.Set(square.x, square.y, chosen[i]);
        if (i == 0 && seed.isFirstEnemyChampion)
            floor.SetExtraImmuneTrait(square.x, square.y, championTrait);
    }
    return floor;
}

FloorSeed Dungeon::GenerateGauntletFloorSeed(int gauntletLevel, goodies::Random& random) const {
    const FloorSeed& last = dungeonFloorSeeds.back();
    FloorSeed seed;
    seed.mana = last.mana + gauntletLevel * gauntletLevelMana;
    seed.isFirstEnemyChampion = true;
    if (gauntletLevel % 3 == 0) {
        seed.seedEnemies = last.seedEnemies;
        return seed;
    }
    for (int i = 0; i < 3; ++i)
        seed.seedEnemies.push_back(
            goodies::RandomExtensions::RandomElement(possibleEnemies, random));
    if (Id() == "Dungeon/Fortress") {
        for (int i = 0; i < 3; ++i)
            seed.seedEnemies.push_back(sparkImp);
    }
    return seed;
}

std::vector<goodies::Vector2Int> Dungeon::Positions(int enemiesCount) {
    const int rows = enemiesCount < 16 ? 3 : 4;
    std::vector<goodies::Vector2Int> positions;
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = DungeonFloor::Height - rows; y < DungeonFloor::Height; ++y)
            positions.push_back({x, y});
    }
    return positions;
}

}  // namespace marchbrute::core
