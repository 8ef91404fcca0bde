/*
 * Works out the per-user data folder and opens it as a file system. On Unix desktops the
 * environment decides first, through a lookup the caller can replace; SDL's preference folder
 * comes next, and a hidden folder in the working directory is the last resort.
 */
#include "engine/file_system.h"

#include "engine/folder_file_system.h"
#include "goodies/log.h"

#include <SDL.h>

#include <cstdlib>

namespace marchbrute::engine {

namespace {

constexpr const char* FolderName = "marchbrute";

// Unset, empty and relative values all count as no answer, so the folder can't depend on the
// working directory through a variable.
std::optional<std::filesystem::path> AbsoluteFrom(const EnvironmentLookup& environment,
                                                  const char* variable) {
    const auto value = environment(variable);
    if (!value || value->empty())
        return std::nullopt;
    std::filesystem::path path(*value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

std::filesystem::path SdlUserFolder() {
    if (char* path = SDL_GetPrefPath("", FolderName)) {
        std::filesystem::path folder(path);
        // SDL allocated this string, so it is freed once the path holds a copy.
        SDL_free(path);
        return folder;
    }
    auto folder = std::filesystem::current_path() / (std::string(".") + FolderName);
    goodies::Log::Warning("[FileSystem.UserFolder] No per-user folder ({}); using {}",
                          SDL_GetError(), folder.string());
    return folder;
}

}  // namespace

std::optional<std::string> SystemEnvironment(const char* name) {
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

// With XDG_DATA_HOME=/data the result is /data/marchbrute; without it, HOME=/home/u gives
// /home/u/.local/share/marchbrute.
std::filesystem::path UserFolder(const char* variable, const char* homeFallback,
                                 const EnvironmentLookup& environment) {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
    if (auto base = AbsoluteFrom(environment, variable))
        return *base / FolderName;
    if (auto home = AbsoluteFrom(environment, "HOME"))
        return *home / homeFallback / FolderName;
#else
    (void)variable;
    (void)homeFallback;
    (void)environment;
#endif
    return SdlUserFolder();
}

std::filesystem::path DataFolderPath(const EnvironmentLookup& environment) {
    return UserFolder("XDG_DATA_HOME", ".local/share", environment);
}

std::unique_ptr<marchbrute::FileSystem> OpenDataFolder() {
    return std::make_unique<FolderFileSystem>(DataFolderPath());
}

}  // namespace marchbrute::engine
