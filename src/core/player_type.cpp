/*
 * Answers whether a character's upgrade pool holds a given upgrade, by linear search.
 */
#include "core/player_type.h"

#include <algorithm>

namespace marchbrute::core {

bool PlayerType::UpgradePoolContains(Upgrade upgrade) const {
    return std::find(UpgradePool.begin(), UpgradePool.end(), upgrade) != UpgradePool.end();
}

}  // namespace marchbrute::core
