/*
 * Keeps a numbered series of run logs in one folder and sends the current run's lines to the
 * newest. Open calls Rotate to free the unnumbered name, then adds a file sink beside those the
 * default spdlog logger already has. A folder or file that can't be made is logged as a warning
 * and reported through the return value.
 */
#include "engine/log_file.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <string>
#include <system_error>

#include "goodies/log.h"

namespace marchbrute::engine::LogFile {

namespace {

std::filesystem::path Numbered(const std::filesystem::path& folder, int run) {
    return folder / (run == 0 ? std::string("marchbrute.log")
                              : "marchbrute." + std::to_string(run) + ".log");
}

}  // namespace

std::filesystem::path FolderPath(const EnvironmentLookup& environment) {
    return UserFolder("XDG_STATE_HOME", ".local/state", environment);
}

bool Rotate(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        goodies::Log::Warning("[LogFile.Rotate] Can't create the log folder {}: {}",
                              folder.string(), ec.message());
        return false;
    }
    // Oldest first, so each rename finds its target free.
    std::filesystem::remove(Numbered(folder, KeptRuns - 1), ec);
    // With KeptRuns at 5, number 4 has just been removed; 3 then becomes 4, 2 becomes 3, down to 0
    // becoming 1.
    for (int run = KeptRuns - 2; run >= 0; --run) {
        if (std::filesystem::exists(Numbered(folder, run), ec))
            std::filesystem::rename(Numbered(folder, run), Numbered(folder, run + 1), ec);
    }
    // A failed removal or rename doesn't change the result: true only says that the folder is
    // there.
    return true;
}

std::optional<std::filesystem::path> Open(const std::filesystem::path& folder) {
    if (!Rotate(folder))
        return std::nullopt;
    const std::filesystem::path path = Numbered(folder, 0);
    try {
        // The true argument truncates a file that the rotation could not move away.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), true);
        spdlog::default_logger()->sinks().push_back(std::move(sink));
        // Lines reach the file as they are written: a crash must not take the last ones along.
        spdlog::default_logger()->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& error) {
        goodies::Log::Warning("[LogFile.Open] Can't open the log file {}: {}", path.string(),
                              error.what());
        return std::nullopt;
    }
    return path;
}

}  // namespace marchbrute::engine::LogFile
