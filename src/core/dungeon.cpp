#include "core/dungeon.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/enemy_type.h"
#include "core/game_context.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

namespace RandomExtensions = goodies::RandomExtensions;

namespace {

float TotalCost(const std::vector<const EnemyType*>& enemies) {
    float total = 0.0f;
    for (const EnemyType* type : enemies)
        total += type->manaCost;
    return total;
}

}  // namespace

float Dungeon::ManaMultiplier(int chainLevel) {
    float multiplier = 1.0f;
    for (const auto& [threshold, extra] : extraManaMultiplierByChain) {
        if (threshold <= chainLevel)
            multiplier += extra;
    }
    return multiplier;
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
    // Saved runs are checked before they continue; this keeps anything else from reading past
    // the seed list.
    index = std::clamp(index, 0, MaxFloorIndex());
    floor.gauntletLevel = index - FloorCount() + 1;
    floor.isGauntlet = floor.gauntletLevel > 0;

    std::optional<FloorSeed> gauntletSeed;
    if (floor.isGauntlet)
        gauntletSeed = GenerateGauntletFloorSeed(floor.gauntletLevel, random);
    const FloorSeed& seed =
        gauntletSeed ? *gauntletSeed : dungeonFloorSeeds[static_cast<std::size_t>(index)];
    const float budget = static_cast<float>(seed.mana) * ManaMultiplier(game.ChainLevel);

    // Every candidate is drawn, even when an early one is already exact, so the draws that
    // follow (the shuffle) never depend on the costs.
    std::vector<const EnemyType*> chosen;
    float chosenDistance = 0.0f;
    for (int iteration = 0; iteration < floorIterations; ++iteration) {
        auto candidate = DrawCandidateSet(seed, budget, random);
        // Measured against the seed's own mana, not the budget: on higher chains, where
        // every set reaches past the mana, this keeps the cheapest of the five.
        const float distance = std::abs(TotalCost(candidate) - static_cast<float>(seed.mana));
        if (iteration == 0 || distance < chosenDistance) {
            chosen = std::move(candidate);
            chosenDistance = distance;
        }
    }
    floor.extraMana = TotalCost(chosen) - budget;

    auto positions = Positions(static_cast<int>(chosen.size()));
    RandomExtensions::Shuffle(positions, random);
    // Only an over-long authored seed list could have more enemies than squares.
    for (std::size_t i = 0; i < chosen.size() && i < positions.size(); ++i) {
        const auto square = positions[i];
        floor.Set(square.x, square.y, chosen[i]);
        if (i == 0 && seed.isFirstEnemyChampion)
            floor.SetExtraImmuneTrait(square.x, square.y, championTrait);
    }
    return floor;
}

std::vector<const EnemyType*> Dungeon::DrawCandidateSet(const FloorSeed& seed, float budget,
                                                        goodies::Random& random) const {
    std::vector<const EnemyType*> set;
    set.reserve(std::max(seed.seedEnemies.size(), static_cast<std::size_t>(MaxEnemies)));
    set.assign(seed.seedEnemies.begin(), seed.seedEnemies.end());
    float remaining = budget - TotalCost(set);
    // Each herd addition halves the chance of the next, whichever enemy is picked then.
    double herdChance = 1.0;
    std::vector<const EnemyType*> pool;
    pool.reserve(possibleEnemies.size());
    // The loader refuses seeds and pools that would leave nothing to draw from; the checks on
    // emptiness keep faulty data from reading out of bounds.
    while (remaining > 0.0f && static_cast<int>(set.size()) < MaxEnemies && !set.empty()) {
        const EnemyType* picked = RandomExtensions::RandomElement(set, random);
        const EnemyType* added = nullptr;
        if (picked->herdMember != nullptr && random.NextDouble() < herdChance) {
            added = picked->herdMember;
            herdChance *= 0.5;
        } else {
            pool.clear();
            for (const EnemyType* type : possibleEnemies) {
                if (SharesAffinity(type->affinity, picked->affinity))
                    pool.push_back(type);
            }
            const auto& from = pool.empty() ? possibleEnemies : pool;
            if (from.empty())
                break;
            added = RandomExtensions::RandomElement(from, random);
        }
        set.push_back(added);
        remaining -= added->manaCost;
    }
    return set;
}

FloorSeed Dungeon::GenerateGauntletFloorSeed(int gauntletLevel, goodies::Random& random) const {
    gauntletLevel = std::clamp(gauntletLevel, 1, MaxGauntletLevel);
    FloorSeed seed;
    seed.isFirstEnemyChampion = true;
    seed.mana = gauntletLevel * gauntletLevelMana;
    if (dungeonFloorSeeds.empty())
        return seed;
    const FloorSeed& last = dungeonFloorSeeds.back();
    seed.mana += last.mana;
    if (gauntletLevel % 3 == 0) {
        seed.seedEnemies = last.seedEnemies;
        return seed;
    }
    if (!possibleEnemies.empty()) {
        for (int i = 0; i < 3; ++i)
            seed.seedEnemies.push_back(RandomExtensions::RandomElement(possibleEnemies, random));
    }
    if (Id() == FortressId && sparkImp != nullptr)
        seed.seedEnemies.insert(seed.seedEnemies.end(), 3, sparkImp);
    return seed;
}

std::vector<goodies::Vector2Int> Dungeon::Positions(int enemiesCount) {
    const int rows = enemiesCount < 16 ? 3 : 4;
    std::vector<goodies::Vector2Int> positions;
    positions.reserve(static_cast<std::size_t>(DungeonFloor::Width * rows));
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = DungeonFloor::Height - rows; y < DungeonFloor::Height; ++y)
            positions.push_back({x, y});
    }
    return positions;
}

}  // namespace marchbrute::core
