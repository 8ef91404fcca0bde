#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marchbrute {

// One dungeon a character has beaten, and the highest chain it was beaten at.
struct DungeonProgress {
    std::string id;
    std::int32_t chain = 0;

    bool operator==(const DungeonProgress&) const = default;
};

// One unlocked character and the dungeons it has beaten, in the order of first victory.
struct CharacterProgress {
    std::string id;
    std::vector<DungeonProgress> dungeons;

    bool operator==(const CharacterProgress&) const = default;
};

// The progress between runs, as the progress file keeps it: a character is unlocked exactly
// when it has a record, and there is at most one record per character and per dungeon within
// a character.
struct ProgressSaveData {
    // The version of the game that last wrote the file; never compared.
    std::string version;
    // In unlocking order.
    std::vector<CharacterProgress> characters;

    bool operator==(const ProgressSaveData&) const = default;
};

}  // namespace marchbrute
