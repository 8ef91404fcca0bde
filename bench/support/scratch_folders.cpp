/*
 * Swaps two environment variables for the lifetime of an object. The old values are saved before
 * anything changes, and the destructor puts them back before it deletes the folder.
 */
#include "support/scratch_folders.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace marchbrute::bench {

namespace {

// Copies the value, since a later setenv may invalidate the pointer; nullopt keeps unset apart
// from empty.
std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

ScratchFolders::ScratchFolders()
    : dataHome_(Get("XDG_DATA_HOME")), configHome_(Get("XDG_CONFIG_HOME")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marchbrute-bench-XXXXXX");
    // mkdtemp writes the unique name over the X's in place, so the path is taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("no scratch folder for the game's files");
        std::exit(1);
    }
    path_ = pattern;
    setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

ScratchFolders::~ScratchFolders() {
    Restore("XDG_DATA_HOME", dataHome_);
    Restore("XDG_CONFIG_HOME", configHome_);
    // With an error code a failed removal is ignored instead of throwing from the destructor.
    std::error_code error;
    if (!path_.empty())
        std::filesystem::remove_all(path_, error);
}

}  // namespace marchbrute::bench
