#pragma once

#include <cstdint>
#include <vector>

namespace marchbrute::core {

class EnemyType;

// One fighting floor of a dungeon as authored: its base mana, the enemies that are always
// placed (in this order), and whether the first of them is the floor's champion. Floor
// generation copies `seedEnemies` before adding to it, so a seed never changes.
struct FloorSeed {
    std::int32_t mana = 0;
    bool isFirstEnemyChampion = false;
    std::vector<const EnemyType*> seedEnemies;
};

}  // namespace marchbrute::core
