// The display as the settings reach it, over a real window on SDL's offscreen driver: the modes
// in the order the settings rely on, pacing through the settings, and screen modes and sizes
// that keep each other.
#include "engine/display_adapter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/application.h"
#include "game/settings.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute::engine {
namespace {

// The game's screen modes, which the settings store, not the window's own enumeration.
using GameScreenMode = marchbrute::ScreenMode;

class DisplayAdapterTest : public ::testing::Test {
  protected:
    static ApplicationOptions Options() {
        ApplicationOptions options;
        options.width = 1024;
        options.height = 640;
        options.hidden = true;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        // Nothing here is looked at: SDL's offscreen window, drawn in software with no GL behind
        // it, the same on every machine (and nothing of a GL driver left for the leak check).
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        options.forceSoftware = true;
        return options;
    }
    void SetUp() override { ASSERT_TRUE(app.IsOpen()) << SDL_GetError(); }

    Application app{Options()};
    DisplayAdapter display{app};
};

TEST_F(DisplayAdapterTest, ModesComeSmallestFirstFastestLastAndEachOnce) {
    const auto modes = display.Resolutions();
    ASSERT_FALSE(modes.empty());
    for (std::size_t i = 1; i < modes.size(); ++i) {
        const auto& a = modes[i - 1];
        const auto& b = modes[i];
        EXPECT_LT(std::tuple(a.width, a.height, a.refreshRate),
                  std::tuple(b.width, b.height, b.refreshRate))
            << a.width << "x" << a.height << "@" << a.refreshRate << " before " << b.width << "x"
            << b.height << "@" << b.refreshRate;
    }
    EXPECT_GT(display.RefreshRate(), 0);
    EXPECT_EQ(display.RefreshRate(), static_cast<double>(app.RefreshRate()));
    const Resolution current = display.CurrentResolution();
    EXPECT_GT(current.width, 0);
    EXPECT_EQ(current.refreshRate, display.RefreshRate());
}

TEST_F(DisplayAdapterTest, ThePacingModesOfTheSettingsReachTheFrameLoop) {
    fakes::InMemoryPreferenceStore store;
    Settings settings(store, &display);
    const double refresh = display.RefreshRate();
    const std::vector<std::tuple<FPSLimitMode, int, double>> modes{
        {FPSLimitMode::VSync1, 1, refresh},
        {FPSLimitMode::VSync2, 2, refresh / 2},
        {FPSLimitMode::VSync3, 3, refresh / 3}};
    for (const auto& [mode, count, fps] : modes) {
        settings.SetFPSMode(mode);
        settings.SetFPSMode();
        EXPECT_EQ(app.VSyncCount(), count) << FPSLimitModeName(mode);
        EXPECT_NEAR(app.TargetFrameRate(), fps, 0.5) << FPSLimitModeName(mode);
    }
    // Every resolution the settings offer is one the display lists, landscape.
    const auto listed = display.Resolutions();
    for (const Resolution& offered : settings.AvailableResolutions()) {
        EXPECT_GE(offered.width, offered.height);
        EXPECT_NE(std::find(listed.begin(), listed.end(), offered), listed.end());
    }
}

TEST_F(DisplayAdapterTest, SizesKeepTheModeAndModesKeepTheSize) {
    EXPECT_EQ(display.CurrentScreenMode(), GameScreenMode::Windowed);
    EXPECT_EQ(display.CurrentSize(), (goodies::Vector2Int{1024, 640})) << "the window's size";

    display.SetResolution(800, 600);
    EXPECT_EQ(display.CurrentScreenMode(), GameScreenMode::Windowed);
    EXPECT_EQ(display.CurrentSize(), (goodies::Vector2Int{800, 600}));
    display.SetResolution(0, -5);  // nonsense is ignored
    EXPECT_EQ(display.CurrentSize(), (goodies::Vector2Int{800, 600}));

    display.SetScreenMode(GameScreenMode::FullScreenWindow);
    if (display.CurrentScreenMode() == GameScreenMode::FullScreenWindow) {
        const Resolution desktop = display.CurrentResolution();
        EXPECT_EQ(display.CurrentSize(), (goodies::Vector2Int{desktop.width, desktop.height}))
            << "full screen shows the display's size";
    }
    display.SetScreenMode(GameScreenMode::Windowed);
    EXPECT_EQ(display.CurrentScreenMode(), GameScreenMode::Windowed);
    display.SetScreenMode(static_cast<GameScreenMode>(7));  // a stored mode out of range
    EXPECT_EQ(display.CurrentScreenMode(), GameScreenMode::Windowed);
}

}  // namespace
}  // namespace marchbrute::engine
