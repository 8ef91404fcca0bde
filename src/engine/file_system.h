#pragma once

#include "platform/file_system.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marchbrute::engine {

// Reads one environment variable; tests hand in their own to check the folder rules.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> SystemEnvironment(const char* name);

// Where the game keeps a kind of file, after the desktop's base-folder rules: the variable
// (XDG_DATA_HOME, XDG_CONFIG_HOME) when it holds an absolute path, else the home folder joined
// with the usual fallback (".local/share", ".config"), each with "marchbrute" appended. Relative
// values are ignored, as the rules demand. Where those rules do not apply (other systems, or no
// home folder at all), SDL's per-user folder for the game is used.
std::filesystem::path UserFolder(const char* variable, const char* homeFallback,
                                 const EnvironmentLookup& environment = SystemEnvironment);

// The persistent data folder, $XDG_DATA_HOME/marchbrute (default ~/.local/share/marchbrute).
std::filesystem::path DataFolderPath(const EnvironmentLookup& environment = SystemEnvironment);

// The data folder as the rules layer sees it; created on the first write.
std::unique_ptr<marchbrute::FileSystem> OpenDataFolder();

}  // namespace marchbrute::engine
