#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace marchbrute {

struct ScreenshotResolution {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenshotResolution&) const = default;
};

struct ScreenshotOptions {
    std::filesystem::path folder;
    std::vector<ScreenshotResolution> resolutions{{1920, 1080}, {1280, 720}};
    bool forceSoftware = false;
};

// "1920x1080,1280x720": the resolutions, or nothing when the list is not of that shape.
std::optional<std::vector<ScreenshotResolution>> ParseResolutions(std::string_view list);

// The developer's screenshot maker. For every resolution and every shipped language, English
// first, it starts the game afresh in that language (a new window and scene on a fresh profile
// in a temporary folder, so the player's own saves and preferences are never read or
// touched), walks the screens of the screen tour and saves each one as
// "<folder>/<Language>-<W>x<H>-<screen>.png". Returns 0 when every screen was captured;
// otherwise names each screen that could not be reached on the error stream and returns 1.
int MakeScreenshots(const ScreenshotOptions& options);

}  // namespace marchbrute
