/*
 * Turns the screen tour into picture files. `MakeScreenshots` goes through each resolution and
 * language, and `CaptureLanguage` starts a `TourSession` for the pair, walks the tour's table and
 * saves a picture after each screen reached. A session needs its steps in order: profile folders
 * and language preference first, then the window, the scene and the tour. Missed screens are added
 * up and the run goes on, while a game that does not start ends the whole run.
 */
#include "app/screenshot_maker.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "app/game_scene.h"
#include "app/run_menu_screens.h"
#include "app/screen_tour.h"
#include "engine/application.h"
#include "engine/preference_store.h"
#include "game/language_loader.h"
#include "platform/preference_store.h"

namespace marchbrute {

namespace {

// `u8string` gives `char8_t` text, which the printf family can't take, so the bytes are copied
// into a plain string unchanged, still UTF-8.
std::string PathText(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Points the data and preference folders at a new, empty profile.
bool UseFreshProfile(const std::filesystem::path& profile) {
    std::error_code error;
    std::filesystem::create_directories(profile / "data", error);
    std::filesystem::create_directories(profile / "config", error);
    if (error)
        return false;
    // The final 1 replaces values the user already has set. This must come before the preference
    // store is opened.
    setenv("XDG_DATA_HOME", (profile / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (profile / "config").c_str(), 1);
    return true;
}

// One language at one resolution: the tour, a picture per screen. Returns the number of
// screens that could not be reached, or -1 when the game did not start.
int CaptureLanguage(const ScreenshotOptions& options, const ScreenshotResolution& resolution,
                    const std::string& language, const std::filesystem::path& profile) {
    engine::ApplicationOptions appOptions;
    appOptions.width = resolution.width;
    appOptions.height = resolution.height;
    appOptions.forceSoftware = options.forceSoftware;
    // Lives for this call only, so its scene and window are gone before the next language starts.
    TourSession session(profile, language, appOptions);
    if (!session.Error().empty()) {
        std::fprintf(stderr, "%s\n", session.Error().c_str());
        return -1;
    }
    engine::Application& app = session.App();
    ScreenTour& tour = session.Tour();
    const std::string stem = language + "-" + std::to_string(resolution.width) + "x" +
                             std::to_string(resolution.height) + "-";
    // Pictures that could not be written count here too, not just screens that were not reached.
    int unreachable = 0;
    for (const ScreenTour::Screen& screen : ScreenTour::Screens()) {
        // A failed screen does not stop the tour, as later ones may still be reachable. Once the
        // window is closed, each remaining screen is reported without being tried.
        if (!app.IsOpen() || !screen.reach(tour)) {
            // The name is a `string_view`, so its length is passed along instead of counting on a
            // terminating zero.
            std::fprintf(stderr, "%s %dx%d: the screen \"%.*s\" could not be reached\n",
                         language.c_str(), resolution.width, resolution.height,
                         static_cast<int>(screen.name.size()), screen.name.data());
            ++unreachable;
            continue;
        }
        tour.Settle();
        // Runs one more frame after the settling, with a redraw asked for, so the capture takes
        // the screen in its final state.
        app.RequestRedraw();
        app.RunFrame();
        const auto file = options.folder / (stem + std::string(screen.name) + ".png");
        if (app.CaptureScreenToFile(file)) {
            std::printf("%s\n", PathText(file).c_str());
            // Output to a pipe is buffered; flushing shows each path as soon as its picture
            // exists.
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "Can't write %s\n", PathText(file).c_str());
            ++unreachable;
        }
    }
    return unreachable;
}

}  // namespace

// Each early return leaves `error_` set and the members after that point null, so `App()`,
// `Scene()` and `Tour()` may be used only once `Error()` is found empty.
TourSession::TourSession(const std::filesystem::path& profile, const std::string& language,
                         const engine::ApplicationOptions& options) {
    if (!UseFreshProfile(profile)) {
        error_ = "Can't make a profile folder in " + PathText(profile);
        return;
    }
    {
        // The block saves and releases the store before the application is built, so that the game
        // starts with the language already on disk.
        auto preferences = engine::OpenPreferenceStore();
        preferences->SetString("Language", language);
        preferences->Save();
    }
    app_ = std::make_unique<engine::Application>(options);
    if (!app_->IsOpen()) {
        error_ = std::string("The window can't be opened: ") + SDL_GetError();
        return;
    }
    // The floor start and the animations take seconds of game time; nobody watches them here.
    app_->Clock().SetTimeScale(4);
    scene_ = std::make_unique<GameScene>(*app_);
    if (!scene_->IsReady()) {
        error_ = "The game data can't be loaded:\n" + scene_->LoadError();
        return;
    }
    // Has to be registered before `Start()`. The scene receives ownership of the screens, and
    // `screens_` is only a borrowed pointer, valid as long as the scene lives.
    scene_->AddScreens([this](SceneParts& parts) {
        auto built = std::make_unique<RunMenuScreens>(parts);
        screens_ = built.get();
        return built;
    });
    scene_->Start();
    // The lambda reads `screens_` at each call, giving null until the screens are built. It
    // captures `this`, which holds because a session can't be copied.
    tour_ = std::make_unique<ScreenTour>(
        *app_, *scene_, [this] { return screens_ != nullptr ? &screens_->Menus() : nullptr; });
}

TourSession::~TourSession() {
    // The tour refers to both the scene and the application, so it goes before either.
    tour_.reset();
    // The screens hold textures of the application's renderer: they go first.
    scene_.reset();
    app_.reset();
}

std::vector<std::string> ShippedLanguages(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    for (auto& asset : LanguageLoader::ReadLanguageAssets(LanguageLoader::TextFolder(assets)))
        names.push_back(std::move(asset.name));
    LanguageLoader::SortByCollation(names, {});
    // Put in after the sorting, so that English leads wherever the collation would have placed it.
    names.insert(names.begin(), std::string(LanguageLoader::english));
    return names;
}

std::optional<std::vector<ScreenshotResolution>> ParseResolutions(std::string_view list) {
    std::vector<ScreenshotResolution> resolutions;
    // A trailing comma must be caught here: the loop below would eat it with the item before it
    // and never see an empty item.
    if (list.empty() || list.back() == ',')
        return std::nullopt;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        // In "1920x1080,1280x720" the comma is at 9, so the item is the first nine characters and
        // ten are dropped. Without a comma the whole rest is the item, and the list becomes empty.
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
        const auto x = item.find('x');
        if (x == std::string_view::npos)
            return std::nullopt;
        ScreenshotResolution resolution;
        const auto w = std::from_chars(item.data(), item.data() + x, resolution.width);
        const auto h =
            std::from_chars(item.data() + x + 1, item.data() + item.size(), resolution.height);
        // Both numbers must use up their whole part, so "1920x1080p" is refused. Width must lie in
        // 320 to 8192 and height in 200 to 8192, which also rules out negative values. One bad
        // item rejects the whole list.
        if (w.ec != std::errc{} || w.ptr != item.data() + x || h.ec != std::errc{} ||
            h.ptr != item.data() + item.size() || resolution.width < 320 ||
            resolution.height < 200 || resolution.width > 8192 || resolution.height > 8192)
            return std::nullopt;
        resolutions.push_back(resolution);
    }
    if (resolutions.empty())
        return std::nullopt;
    return resolutions;
}

int MakeScreenshots(const ScreenshotOptions& options) {
    std::error_code error;
    std::filesystem::create_directories(options.folder, error);
    if (error) {
        std::fprintf(stderr, "Can't make %s: %s\n", PathText(options.folder).c_str(),
                     error.message().c_str());
        return 1;
    }
    // A writable array, because `mkdtemp` replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/marchbrute-screenshots-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::fprintf(stderr, "Can't make a temporary profile folder\n");
        return 1;
    }
    const std::filesystem::path profiles = pattern;
    // Quiet: the tour is not for listening to.
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    // The assets next to the executable, where every window of the tour reads them.
    char* base = SDL_GetBasePath();
    const std::filesystem::path assets = std::filesystem::path(base ? base : "./") / "assets";
    SDL_free(base);
    std::vector<std::string> languages = ShippedLanguages(assets);
    if (!options.languages.empty()) {
        // The names are checked before a window opens, so a misspelt one costs no pictures. The
        // wanted list is then used as given: its order is kept, and a name listed twice is
        // captured twice.
        for (const std::string& wanted : options.languages)
            if (std::find(languages.begin(), languages.end(), wanted) == languages.end()) {
                std::fprintf(stderr, "No language \"%s\" is shipped\n", wanted.c_str());
                std::filesystem::remove_all(profiles, error);
                return 1;
            }
        languages = options.languages;
    }
    int failures = 0;
    int profile = 0;
    for (const ScreenshotResolution& resolution : options.resolutions) {
        for (const std::string& language : languages) {
            // The counter runs across both loops, so no two sessions share a profile: two
            // resolutions and three languages use folders 0 to 5.
            const int missed = CaptureLanguage(options, resolution, language,
                                               profiles / std::to_string(profile++));
            if (missed < 0) {
                std::filesystem::remove_all(profiles, error);
                return 1;
            }
            failures += missed;
        }
    }
    // Passing `error` picks the overload that does not throw; a failed clean-up does not change
    // the result.
    std::filesystem::remove_all(profiles, error);
    return failures == 0 ? 0 : 1;
}

}  // namespace marchbrute
