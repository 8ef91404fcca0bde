/*
 * Passes the game's display requests straight to the application and copies its list of modes into
 * the game's own resolution type, with each refresh rate as a double.
 */
#include "app/application_display.h"

#include "engine/application.h"

namespace marchbrute {

double ApplicationDisplay::RefreshRate() const {
    return app_.RefreshRate();
}

void ApplicationDisplay::SetVSyncCount(int count) {
    app_.SetVSyncCount(count);
}

void ApplicationDisplay::SetTargetFrameRate(int framesPerSecond) {
    app_.SetTargetFrameRate(framesPerSecond);
}

std::vector<Resolution> ApplicationDisplay::Resolutions() const {
    std::vector<Resolution> modes;
    for (const engine::DisplayResolution& mode : app_.Resolutions())
        modes.push_back({mode.width, mode.height, static_cast<double>(mode.refreshRate)});
    return modes;
}

}  // namespace marchbrute
