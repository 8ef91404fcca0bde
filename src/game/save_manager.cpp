/*
 * Saves and loads the run, progress and history files as JSON through the file system. A save
 * turns the record into text and passes it to SaveTextFile, which fills a temporary file before
 * touching the real one. A load goes through TryLoadData, which leaves the optional empty when the
 * file is absent, empty or corrupt. File and JSON failures are logged instead of thrown. Progress
 * or history text that does not parse is copied aside before the load returns, since a later save
 * would replace it.
 */
#include "game/save_manager.h"

#include <chrono>

#include <fmt/format.h>

#include "game/game.h"
#include "game/run_save_data.h"
#include "goodies/log.h"
#include "platform/file_system.h"

namespace marchbrute {

SaveManager::SaveManager(Game& game, FileSystem& files, bool writesRecords)
    : game_(game), files_(files), writesRecords_(writesRecords) {}

// When writesRecords_ is false the run is not even gathered from the game. The check sits in this
// method, SaveProgress and SaveHistory; the SaveData overloads write regardless.
void SaveManager::SaveRun(core::GameState gameState) {
    if (writesRecords_)
        SaveData(game_.ToRunSaveData(gameState), RunFileName);
}

void SaveManager::SaveProgress() {
    if (writesRecords_)
        SaveData(game_.ProgressData, ProgressFileName);
}

// The text is returned even if the write failed, because SaveTextFile reports failures only to the
// log.
std::string SaveManager::SaveData(const RunSaveData& record, std::string_view name) {
    std::string text = ToJson(record).dump();
    SaveTextFile(name, text);
    return text;
}

std::string SaveManager::SaveData(const ProgressSaveData& record, std::string_view name) {
    std::string text = ToJson(record).dump();
    SaveTextFile(name, text);
    return text;
}

std::string SaveManager::SaveData(const RunHistoryData& record, std::string_view name) {
    std::string text = ToJson(record).dump();
    SaveTextFile(name, text);
    return text;
}

RunHistoryData SaveManager::LoadHistory() {
    std::optional<RunHistoryData> history;
    if (TryLoadData(HistoryFileName, history, RunHistoryDataFromJson))
        return std::move(*history);
    // LoadTextFile gives empty text for a blank file and for a failed read alike, so a copy is
    // made only when there was text that did not parse.
    if (files_.Exists(HistoryFileName) && !LoadTextFile(HistoryFileName).empty())
        BackupRejected(HistoryFileName);
    return {};
}

void SaveManager::SaveHistory(const RunHistoryData& history) {
    if (writesRecords_)
        SaveData(history, HistoryFileName);
}

bool SaveManager::TryLoadRun(std::optional<RunSaveData>& record) {
    return TryLoadData(RunFileName, record, RunSaveDataFromJson);
}

bool SaveManager::TryLoadProgress(std::optional<ProgressSaveData>& record) {
    const bool loaded = TryLoadData(ProgressFileName, record, ProgressSaveDataFromJson);
    // A file that is there but unreadable is about to be replaced by a fresh progress file,
    // and the ".bak" of the safe write lasts only until the save after that.
    if (!loaded && files_.Exists(ProgressFileName) && !LoadTextFile(ProgressFileName).empty())
        BackupRejectedProgress();
    return loaded;
}

template <typename Record, typename Parse>
bool SaveManager::TryLoadData(std::string_view name, std::optional<Record>& record, Parse parse) {
    // Cleared first, so that a failed load cannot leave an earlier record in the caller's hands.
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

// A missing file is normal before the first save and is not logged. Other failures are, but they
// give the same empty text, so callers treat both as nothing to load.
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
    // Every failure names the file being saved, whatever companion the step was working on.
    const auto fail = [name](const FileResult& result) {
        goodies::Log::Error("[{}.{}] Can't save {}. {}", "SaveManager", "SaveTextFile", name,
                            result.message);
    };
    // If this write fails, the existing save has not been touched.
    if (auto written = files_.WriteAllText(temporary, content); !written) {
        fail(written);
        return;
    }
    // A first save has no earlier file to keep as a backup, so a plain move is enough.
    if (!files_.Exists(name)) {
        if (auto moved = files_.Move(temporary, name); !moved)
            fail(moved);
        return;
    }
    const auto replaced = files_.Replace(temporary, name, std::string(name) + ".bak");
    if (replaced)
        return;
    fail(replaced);
    // Only an IoError is answered with a direct write over the target. Other statuses end with the
    // failure logged above.
    if (replaced.status == FileStatus::IoError) {
        // Keep the save even without its backup; the ".tmp" companion stays until the next one.
        if (auto direct = files_.WriteAllText(name, content); !direct)
            fail(direct);
    }
}

void SaveManager::DeleteRun() {
    // Having no saved run is normal, so it is not reported as a failed delete.
    if (!files_.Exists(RunFileName))
        return;
    if (auto deleted = files_.Delete(RunFileName); !deleted)
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "DeleteRun", deleted.message);
}

// The stamp is UTC, down to the minute, with a two-digit year: on 9 March 2024 at 14:05 a suffix
// of "-2" appends ".2403091405-2.bak" to the name.
std::string SaveManager::TimestampedBackupName(std::string_view name, std::string_view suffix) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto today = floor<days>(now);
    const year_month_day date{today};
    const hh_mm_ss time{floor<minutes>(now - today)};
    return fmt::format("{}.{:02}{:02}{:02}{:02}{:02}{}.bak", name,
                       static_cast<int>(date.year()) % 100, static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), time.hours().count(),
                       time.minutes().count(), suffix);
}

void SaveManager::BackupRun() {
    if (!files_.Exists(RunFileName))
        return;
    const std::string backup = TimestampedBackupName(RunFileName, "");
    // Two backups within one minute: the newer one wins, and the scene load goes on.
    if (auto copied = files_.Copy(RunFileName, backup, true); !copied)
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "BackupRun", copied.message);
}

void SaveManager::BackupRejectedProgress() {
    BackupRejected(ProgressFileName);
}

// Copies the file and leaves the original in place. Unlike BackupRun, it does not overwrite an
// earlier copy: a second one in the same minute gets "-2", the next "-3", until a name is free.
void SaveManager::BackupRejected(std::string_view name) {
    std::string backup = TimestampedBackupName(name, "");
    for (int copy = 2; files_.Exists(backup); ++copy)
        backup = TimestampedBackupName(name, "-" + std::to_string(copy));
    if (auto copied = files_.Copy(name, backup, false); !copied) {
        goodies::Log::Error("[{}.{}] {}", "SaveManager", "BackupRejected", copied.message);
        return;
    }
    goodies::Log::Warning("[{}.{}] The unreadable file {} is kept as {}", "SaveManager",
                          "BackupRejected", name, backup);
}

}  // namespace marchbrute
