#pragma once

#include <nlohmann/json.hpp>

#include "core/run_save_data.h"
#include "game/progress_save_data.h"
#include "game/run_history.h"

namespace marchbrute {

using core::RunSaveData;

// The JSON forms of the save records. Written with the keys in the files' fixed order; read
// with keys in any order, unknown keys ignored and missing keys keeping their defaults. A value
// of the wrong type makes the reader throw nlohmann::json::exception, like malformed text.
nlohmann::ordered_json ToJson(const RunSaveData& data);
RunSaveData RunSaveDataFromJson(const nlohmann::json& json);
nlohmann::ordered_json ToJson(const ProgressSaveData& data);
ProgressSaveData ProgressSaveDataFromJson(const nlohmann::json& json);
nlohmann::ordered_json ToJson(const RunHistoryData& data);
RunHistoryData RunHistoryDataFromJson(const nlohmann::json& json);

}  // namespace marchbrute
