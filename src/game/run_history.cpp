/*
 * Inserts at the front, so trimming drops the oldest runs and a search meets the newest first.
 */
#include "game/run_history.h"

#include <utility>

namespace marchbrute {

void RunHistoryData::Add(RunRecord record) {
    runs.insert(runs.begin(), std::move(record));
    if (runs.size() > MaxRuns)
        runs.resize(MaxRuns);
}

const RunRecord* RunHistoryData::FindDaily(std::string_view date) const {
    // Ordinary runs have an empty daily, so an empty date would match them.
    if (date.empty())
        return nullptr;
    for (const RunRecord& run : runs)
        if (run.daily == date)
            return &run;
    return nullptr;
}

}  // namespace marchbrute
