#include "engine/display_adapter.h"

#include <algorithm>
#include <tuple>

#include "engine/application.h"

namespace marchbrute::engine {

namespace {
// The two enumerations name the same modes with the same values; the game's one is what the
// settings store and cycle, the engine's is what the window takes.
static_assert(static_cast<int>(marchbrute::ScreenMode::ExclusiveFullScreen) ==
              static_cast<int>(engine::ScreenMode::ExclusiveFullScreen));
static_assert(static_cast<int>(marchbrute::ScreenMode::FullScreenWindow) ==
              static_cast<int>(engine::ScreenMode::FullScreenWindow));
static_assert(static_cast<int>(marchbrute::ScreenMode::Windowed) ==
              static_cast<int>(engine::ScreenMode::Windowed));

engine::ScreenMode ToEngine(marchbrute::ScreenMode mode) {
    switch (mode) {
        case marchbrute::ScreenMode::ExclusiveFullScreen:
            return engine::ScreenMode::ExclusiveFullScreen;
        case marchbrute::ScreenMode::FullScreenWindow:
            return engine::ScreenMode::FullScreenWindow;
        case marchbrute::ScreenMode::Windowed:
            break;
    }
    // A value read from outside the enumeration's range falls back to the safe mode.
    return engine::ScreenMode::Windowed;
}

marchbrute::ScreenMode FromEngine(engine::ScreenMode mode) {
    return static_cast<marchbrute::ScreenMode>(static_cast<int>(mode));
}

Resolution FromEngine(const DisplayResolution& mode) {
    return {mode.width, mode.height, static_cast<double>(mode.refreshRate)};
}
}  // namespace

double DisplayAdapter::RefreshRate() const {
    return static_cast<double>(app_.RefreshRate());
}

void DisplayAdapter::SetVSyncCount(int count) {
    app_.SetVSyncCount(std::clamp(count, 0, 3));
}

void DisplayAdapter::SetTargetFrameRate(int framesPerSecond) {
    app_.SetTargetFrameRate(framesPerSecond);
}

std::vector<Resolution> DisplayAdapter::Resolutions() const {
    std::vector<Resolution> modes;
    for (const DisplayResolution& mode : app_.Resolutions())
        modes.push_back(FromEngine(mode));
    // SDL orders a size's modes by pixel format before refresh rate, so a size can come back
    // more than once and not fastest last; the settings rely on that order.
    const auto key = [](const Resolution& r) {
        return std::tuple(r.width, r.height, r.refreshRate);
    };
    std::stable_sort(modes.begin(), modes.end(),
                     [&](const Resolution& a, const Resolution& b) { return key(a) < key(b); });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

marchbrute::ScreenMode DisplayAdapter::CurrentScreenMode() const {
    return FromEngine(app_.GetScreenMode());
}

void DisplayAdapter::SetScreenMode(marchbrute::ScreenMode mode) {
    app_.SetScreenMode(ToEngine(mode));
}

Resolution DisplayAdapter::CurrentResolution() const {
    return FromEngine(app_.CurrentResolution());
}

goodies::Vector2Int DisplayAdapter::CurrentSize() const {
    if (CurrentScreenMode() == marchbrute::ScreenMode::Windowed)
        return app_.WindowSize();
    const DisplayResolution current = app_.CurrentResolution();
    return {current.width, current.height};
}

void DisplayAdapter::SetResolution(int width, int height) {
    SetResolution(width, height, CurrentScreenMode());
}

void DisplayAdapter::SetResolution(int width, int height, marchbrute::ScreenMode mode) {
    if (width <= 0 || height <= 0)
        return;
    app_.SetResolution(width, height, ToEngine(mode));
}

}  // namespace marchbrute::engine
