#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {
class Application;
struct ApplicationOptions;
}  // namespace marchbrute::engine

namespace marchbrute {

class GameScene;
class RunMenuScreens;
class ScreenTour;

struct ScreenshotResolution {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenshotResolution&) const = default;
};

struct ScreenshotOptions {
    std::filesystem::path folder;
    std::vector<ScreenshotResolution> resolutions{{1920, 1080}, {1280, 720}};
    // The languages to capture, by table name; empty for every shipped one.
    std::vector<std::string> languages;
    bool forceSoftware = false;
};

// The game started afresh in one language, ready for the screen tour: the data and preference
// folders pointed at a new, empty profile (the process's XDG_DATA_HOME and XDG_CONFIG_HOME are
// changed for good) whose "Language" preference is that language, then a new window and the
// scene with its run menus, loaded. The scene goes before the window.
class TourSession {
  public:
    TourSession(const std::filesystem::path& profile, const std::string& language,
                const engine::ApplicationOptions& options);
    ~TourSession();
    TourSession(const TourSession&) = delete;
    TourSession& operator=(const TourSession&) = delete;

    // Empty when the game started; otherwise why it did not.
    const std::string& Error() const { return error_; }
    engine::Application& App() { return *app_; }
    GameScene& Scene() { return *scene_; }
    ScreenTour& Tour() { return *tour_; }

  private:
    std::string error_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<GameScene> scene_;
    RunMenuScreens* screens_ = nullptr;
    std::unique_ptr<ScreenTour> tour_;
};

// The languages the game ships in the assets folder, as the settings screen lists them:
// English first, then the others in the collation order.
std::vector<std::string> ShippedLanguages(const std::filesystem::path& assets);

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
