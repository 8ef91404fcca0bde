#include "core/dungeon_floor.h"

namespace marchbrute::core {

std::vector<const EnemyType*> DungeonFloor::Enemies() const {
    // The storage is column-major, so walking it is the grid order.
    std::vector<const EnemyType*> enemies;
    for (const EnemyType* type : enemyTypes_) {
        if (type != nullptr)
            enemies.push_back(type);
    }
    return enemies;
}

}  // namespace marchbrute::core
