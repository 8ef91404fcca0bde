#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/card.h"

namespace marchbrute::core {

// The run in progress as the run file keeps it: enough to replay the current floor or shopping
// phase from its beginning (the seed it draws from, where the run stands, the hero's resources,
// statistics and card upgrades). A plain record: the game builds it, the save manager writes and
// reads it (in this field order), and the hero restores itself from it. Missing fields keep the
// defaults below.
struct RunSaveData {
    std::string version;
    std::int32_t randomSeed = 0;
    std::string playerTypeId;
    // One record per card of the hero's deck list, in deck-list order.
    std::vector<Card::SaveData> decklist;
    std::int32_t lives = 0;
    std::int32_t maxLives = 0;
    std::int32_t gold = 0;
    std::string dungeonId;
    std::int32_t floor = 0;
    std::int32_t floorCount = 0;
    // A `GameState` name: "Fighting" or "Shopping".
    std::string gameState;
    std::int32_t chain = 0;
    std::int32_t kingSpawns = 0;
    std::int32_t totalTurns = 0;
    std::int32_t totalKills = 0;
    std::int32_t totalDamageTaken = 0;
    std::int32_t totalDamageShielded = 0;
    std::int32_t lifeCost = 5;

    bool operator==(const RunSaveData&) const = default;
};

}  // namespace marchbrute::core
