#include "game/save_manager.h"

#include <chrono>

#include <fmt/format.h>

#include "game/game.h"
#include "goodies/log.h"
#include "platform/file_system.h"

namespace marchbrute {

SaveManager::SaveManager(Game& game, FileSystem& files)
    : game_(game),
      files_(files),
      runPath_(files.PathOf(RunFileName)),
      progressPath_(files.PathOf(ProgressFileName)) {}

void SaveManager::SaveRun(core::GameState gameState) {
    SaveData(ToJson(game_.ToRunSaveData(gameState)), RunFileName);
}

void SaveManager::SaveProgress() {
    SaveData(ToJson(game_.ProgressData), ProgressFileName);
}

std::string SaveManager::SaveData(const nlohmann::ordered_json& record, std::string_view name) {
    std::string text = record.dump();
    SaveTextFile(name, text);
    return text;
}

bool SaveManager::TryLoadRun(std::optional<RunSaveData>& record) {
    return TryLoadData(RunFileName, record, RunSaveDataFromJson);
}

bool SaveManager::TryLoadProgress(std::optional<ProgressSaveData>& record) {
    return TryLoadData(ProgressFileName, record, ProgressSaveDataFromJson);
}

template <typename Record, typename Parse>
bool SaveManager::TryLoadData(std::string_view name, std::optional<Record>& record, Parse parse) {
    record.reset();
    const std::string text = LoadTextFile(name);
    if (text.empty())
        return false;
    try {
        record = parse(nlohmann::json::parse(text));
        return true;
    } catch (const nlohmann::json::exception& error) {
        // A wrongly typed field is as corrupt as broken text.
        goodies::Log::Error("[{}.{}] Can't parse json file; likely corrupted. {}", "SaveManager",
                            "TryLoadData", error.what());
        record.reset();
        return false;
    }
}

std::string SaveManager::LoadTextFile(std::string_view name) {
    auto result = files_.ReadAllText(name);
    if (result.Ok())
        return std::move(result.text);
    if (result.status != FileStatus::NotFound)
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "LoadTextFile", result.message);
    return {};
}

void SaveManager::SaveTextFile(std::string_view name, std::string_view content) {
    const std::string temporary = std::string(name) + ".tmp";
    if (auto written = files_.WriteAllText(temporary, content); !written) {
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "SaveTextFile", written.message);
        return;
    }
    if (!files_.Exists(name)) {
        if (auto moved = files_.Move(temporary, name); !moved)
            goodies::Log::Error("[{}.{}] {}", "SaveManager", "SaveTextFile", moved.message);
        return;
    }
    const auto replaced = files_.Replace(temporary, name, std::string(name) + ".bak");
    if (replaced)
        return;
    goodies::Log::Error("[{}.{}] {}", "SaveManager", "SaveTextFile", replaced.message);
    if (replaced.status == FileStatus::IoError) {
        // Keep the save even without its backup; the ".tmp" companion stays until the next one.
        if (auto direct = files_.WriteAllText(name, content); !direct)
            goodies::Log::Error("[{}.{}] {}", "SaveManager", "SaveTextFile", direct.message);
    }
}

void SaveManager::DeleteRun() {
    if (!files_.Exists(RunFileName))
        return;
    if (auto deleted = files_.Delete(RunFileName); !deleted)
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "DeleteRun", deleted.message);
}

void SaveManager::BackupRun() {
    if (!files_.Exists(RunFileName))
        return;
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss time{floor<minutes>(now - today)};
    const std::string backup = fmt::format(
        "{}.{:02}{:02}{:02}{:02}{:02}.bak", RunFileName, static_cast<int>(date.year()) % 100,
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        time.hours().count(), time.minutes().count());
    // Two backups within one minute: the newer one wins, and the scene load goes on.
    if (auto copied = files_.Copy(RunFileName, backup, true); !copied)
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "BackupRun", copied.message);
}

}  // namespace marchbrute
