#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/game_context.h"
#include "core/run_save_data.h"
#include "game/progress_save_data.h"
#include "game/run_history.h"

namespace marchbrute {

class FileSystem;
class Game;

using core::RunSaveData;

// Reads and writes the two files of the persistent data folder: "run.json", the run in
// progress, and "progress.json", the progress between runs. Both are compact JSON written
// through a ".tmp" companion and an atomic replace that keeps the previous version as ".bak".
// The game decides when to save; the manager knows how. A missing or unreadable file is never
// an error for the game: it falls back to defaults and the fault is logged.
class SaveManager {
  public:
    static constexpr std::string_view RunFileName = "run.json";
    static constexpr std::string_view ProgressFileName = "progress.json";
    static constexpr std::string_view HistoryFileName = "history.json";

    // Without `writesRecords` the game's records (run, progress, history) are never written
    // (see `GameServices::writesSaves`); everything else works as usual.
    SaveManager(Game& game, FileSystem& files, bool writesRecords = true);

    // Writes the game's run record for the given state.
    void SaveRun(core::GameState gameState);
    // Writes the game's progress record.
    void SaveProgress();
    // Writes a record's JSON to the named file and returns the text.
    std::string SaveData(const RunSaveData& record, std::string_view name);
    std::string SaveData(const ProgressSaveData& record, std::string_view name);
    std::string SaveData(const RunHistoryData& record, std::string_view name);
    // The run history, or an empty one when the file is missing. An unreadable file is logged
    // and kept as a time-stamped copy (as for progress), and the history starts afresh.
    RunHistoryData LoadHistory();
    void SaveHistory(const RunHistoryData& history);
    bool TryLoadRun(std::optional<RunSaveData>& record);
    bool TryLoadProgress(std::optional<ProgressSaveData>& record);
    // The file's text, or empty when it does not exist.
    std::string LoadTextFile(std::string_view name);
    // The safe write: the ".tmp" companion, then one replace that keeps a ".bak".
    void SaveTextFile(std::string_view name, std::string_view content);
    void DeleteRun();
    // Copies the run file to "run.json." + the UTC time as "yyMMddHHmm" + ".bak".
    void BackupRun();
    // Keeps a progress file that could not be read as "progress.json." + the UTC time as
    // "yyMMddHHmm" + ".bak", before the fresh one replaces it. Such a copy may be the only one
    // of the player's progress, so it is never overwritten: a second one within the same minute
    // gets a "-2", "-3"... before ".bak".
    void BackupRejectedProgress();
    // The same for any file of the data folder.
    void BackupRejected(std::string_view name);

  private:
    // The backup name of a file for now: name + "." + "yyMMddHHmm" + suffix + ".bak".
    static std::string TimestampedBackupName(std::string_view name, std::string_view suffix);
    template <typename Record, typename Parse>
    bool TryLoadData(std::string_view name, std::optional<Record>& record, Parse parse);

    Game& game_;
    FileSystem& files_;
    bool writesRecords_;
};

}  // namespace marchbrute
