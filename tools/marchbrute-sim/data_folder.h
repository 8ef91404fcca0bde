#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace marchbrute::sim {

// The authored data the simulator plays: the installed copy beside it when it runs from an
// installed tree ("../share/marchbrute/assets/data" from its own folder), otherwise the source
// tree it was built from.
inline std::string DataFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed =
            self.parent_path() / ".." / "share" / "marchbrute" / "assets" / "data";
        if (std::filesystem::is_directory(installed, ec))
            return installed.lexically_normal().string();
    }
    return std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data";
}

}  // namespace marchbrute::sim
