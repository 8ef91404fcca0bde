#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace marchbrute::bench {

// Points the game's data folder and preference store (XDG_DATA_HOME, XDG_CONFIG_HOME) at a new
// empty folder for as long as it lives, so a benchmark of the real app starts as a first launch
// and never reads or writes the player's own files. Restores the variables and removes the
// folder when it goes.
class ScratchFolders {
  public:
    ScratchFolders();
    ~ScratchFolders();
    ScratchFolders(const ScratchFolders&) = delete;
    ScratchFolders& operator=(const ScratchFolders&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::optional<std::string> dataHome_;
    std::optional<std::string> configHome_;
};

}  // namespace marchbrute::bench
