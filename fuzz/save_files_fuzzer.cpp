// The run, progress and history files as a player's disk may hold them. A file the readers accept
// must write back to a file that reads as the same record: what the game keeps is what it saves.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/run_save_data.h"

namespace {

template <typename Record, typename Read>
void RoundTrip(const nlohmann::json& json, Read read) {
    Record record;
    try {
        record = read(json);
    } catch (const nlohmann::json::exception&) {
        return;  // refused, as the save manager refuses it
    }
    const auto written = marchbrute::ToJson(record).dump();
    const Record again = read(nlohmann::json::parse(written));
    if (!(again == record))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    RoundTrip<marchbrute::RunSaveData>(json, marchbrute::RunSaveDataFromJson);
    RoundTrip<marchbrute::ProgressSaveData>(json, marchbrute::ProgressSaveDataFromJson);
    RoundTrip<marchbrute::RunHistoryData>(json, marchbrute::RunHistoryDataFromJson);
    return 0;
}
