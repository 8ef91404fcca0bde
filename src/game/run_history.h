#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute {

// One finished run as the history keeps it: who went where at which chain and seed, how far
// the run got, its statistics, how it ended and when (UTC, "yyyy-MM-dd HH:mm"). `floor` is the
// floor index the run ended on (0 for the first floor); from `floorCount` on the run had
// reached the victory floor, and `gauntlet` is the gauntlet level it ended on (0 outside the
// gauntlet). `daily` is the day of a daily run, empty otherwise.
struct RunRecord {
    std::string playerTypeId;
    std::string dungeonId;
    std::int32_t chain = 0;
    std::string seed;
    std::int32_t floor = 0;
    std::int32_t floorCount = 0;
    std::int32_t gauntlet = 0;
    std::int32_t turns = 0;
    std::int32_t kills = 0;
    std::int32_t damage = 0;
    // "Won" (the victory floor was reached), "Lost" or "Abandoned".
    std::string result;
    std::string date;
    std::string daily;

    bool operator==(const RunRecord&) const = default;
};

// The run history file: the newest run first, at most MaxRuns of them.
struct RunHistoryData {
    static constexpr std::size_t MaxRuns = 100;
    static constexpr std::string_view Won = "Won";
    static constexpr std::string_view Lost = "Lost";
    static constexpr std::string_view Abandoned = "Abandoned";

    std::string version;
    std::vector<RunRecord> runs;

    // Puts the run first and drops the oldest beyond MaxRuns.
    void Add(RunRecord record);
    // The newest run of a daily for that day, or null.
    const RunRecord* FindDaily(std::string_view date) const;

    bool operator==(const RunHistoryData&) const = default;
};

}  // namespace marchbrute
