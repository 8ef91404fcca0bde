#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

    // The main menu's continue line for this saved run.
    std::string ToString() const;

    bool operator==(const RunSaveData&) const = default;
};

// The phrase keys of a one-line run summary: a fighting floor, the shop after a floor, a
// gauntlet floor and the victory floor.
struct RunSummaryKeys {
    std::string_view floor;
    std::string_view shop;
    std::string_view gauntlet;
    std::string_view victory;
};

// One line naming the character, the dungeon, where the run stands and its chain, in the
// current language. A shopping phase at index i follows floor i (shops run with the index
// already advanced); from index `floorCount` on the run is on the victory floor (shopping) or
// on gauntlet level i - floorCount + 1.
std::string BuildRunSummary(const RunSummaryKeys& keys, std::string_view characterId,
                            std::string_view dungeonId, int floorIndex, int floorCount,
                            bool isShopping, int chain);

}  // namespace marchbrute::core
