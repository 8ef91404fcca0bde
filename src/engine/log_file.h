#pragma once

#include <filesystem>
#include <optional>

#include "engine/file_system.h"

namespace marchbrute::engine {

// The game's log as a file a player can attach to a bug report: every log line also goes to
// "marchbrute.log" in $XDG_STATE_HOME/marchbrute (default ~/.local/state/marchbrute), beside
// standard error. Each start rotates the earlier files ("marchbrute.1.log" is the last run's)
// and keeps `KeptRuns` of them. A folder that cannot be written only costs the file.
namespace LogFile {
inline constexpr int KeptRuns = 5;

// The folder the log files live in.
std::filesystem::path FolderPath(const EnvironmentLookup& environment = SystemEnvironment);
// Shifts "marchbrute.log" to "marchbrute.1.log" and so on, dropping the oldest beyond
// `KeptRuns`; the folder is made if needed. False when the folder cannot be made.
bool Rotate(const std::filesystem::path& folder);
// Rotates the earlier logs and opens a fresh one; the path of the file, or nothing if it could
// not be opened (the reason is logged to standard error).
std::optional<std::filesystem::path> Open(const std::filesystem::path& folder = FolderPath());
}  // namespace LogFile

}  // namespace marchbrute::engine
