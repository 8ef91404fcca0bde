// The game's entry point: the game scene, with the run menus around the game screen. --help and
// --version print and quit. Developer switches: --gallery shows the platform layer's gallery
// instead; --capture FILE saves the screen as a PNG after a second and quits; --software skips
// the accelerated renderer; --size WxH sets the window size; --screenshots DIR [--resolutions
// WxH,WxH...] [--languages NAME,NAME...] captures every screen in every language (or the ones
// named) and quits (see screenshot_maker.h).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/game_scene.h"
#include "app/run_menu_screens.h"
#include "app/screenshot_maker.h"
#include "engine/application.h"
#include "engine/gallery/gallery_scene.h"
#include "engine/log_file.h"
#include "goodies/log.h"

namespace {

// The caller picks the stream: standard output when help was asked for, standard error when an
// option was not understood.
void PrintUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "Usage: %s [OPTION]...\n"
                 "A turn-based tactics roguelike on a 5 by 5 board.\n"
                 "\n"
                 "  --help                      show this help and exit\n"
                 "  --version                   show the version and exit\n"
                 "  --size WxH                  open the window at this size\n"
                 "  --software                  draw without the accelerated renderer\n"
                 "\n"
                 "Developer options:\n"
                 "  --gallery                   show the widget gallery instead of the game\n"
                 "  --capture FILE              save the screen as a PNG after a second and quit\n"
                 "  --screenshots DIR           capture every screen in every language and quit\n"
                 "  --resolutions WxH,WxH...    the resolutions for --screenshots\n"
                 "  --languages NAME,NAME...    only these languages for --screenshots\n"
                 "\n"
                 "Saved runs and progress: $XDG_DATA_HOME/marchbrute (~/.local/share/marchbrute)\n"
                 "Preferences: $XDG_CONFIG_HOME/marchbrute (~/.config/marchbrute)\n"
                 "Logs: $XDG_STATE_HOME/marchbrute (~/.local/state/marchbrute)\n",
                 program);
}

}  // namespace

// Returns 2 for a command line it can't use and 1 when the window, the game data or a capture
// fails; otherwise the code comes from the screenshot run or the application's loop.
int main(int argc, char** argv) {
    // A pass of its own, so that --help and --version win wherever they stand, even after an
    // unknown option, and nothing is opened for them.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("marchbrute %s\n", marchbrute::engine::Application::Version());
            return 0;
        }
    }
    bool gallery = false;
    std::string capture;
    marchbrute::engine::ApplicationOptions options;
    std::optional<marchbrute::ScreenshotOptions> screenshots;
    std::string resolutions;
    std::string languages;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value matches only if another argument follows. As the last
        // argument, --size falls through to the final branch and is reported as unknown, with exit
        // code 2.
        if (arg == "--gallery") {
            gallery = true;
        } else if (arg == "--capture" && i + 1 < argc) {
            capture = argv[++i];
        } else if (arg == "--software") {
            options.forceSoftware = true;
        } else if (arg == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        } else if (arg == "--screenshots" && i + 1 < argc) {
            screenshots.emplace().folder = argv[++i];
        } else if (arg == "--resolutions" && i + 1 < argc) {
            resolutions = argv[++i];
        } else if (arg == "--languages" && i + 1 < argc) {
            languages = argv[++i];
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], arg.c_str());
            PrintUsage(stderr, argv[0]);
            return 2;
        }
    }
    // Checked after the loop, so --languages may come before --screenshots on the command line.
    if ((!resolutions.empty() || !languages.empty()) && !screenshots) {
        std::fprintf(stderr, "--resolutions and --languages go with --screenshots DIR\n");
        return 2;
    }
    if (screenshots) {
        if (!resolutions.empty()) {
            auto parsed = marchbrute::ParseResolutions(resolutions);
            if (!parsed) {
                std::fprintf(stderr, "Can't read the resolutions \"%s\" (WxH,WxH...)\n",
                             resolutions.c_str());
                return 2;
            }
            // Replaced only when the option was given; otherwise the list keeps what the
            // screenshot options start with.
            screenshots->resolutions = std::move(*parsed);
        }
        for (std::size_t start = 0; start < languages.size();) {
            // The minimum turns "no comma found" into the end of the text, so the last name is
            // taken like the others. For "en,,de" the commas are at 2 and 3: "en" is added, the
            // empty name at 3 is skipped, then "de" runs from 4 to 6 and the start moves to 7,
            // which ends the loop.
            const std::size_t comma = std::min(languages.find(',', start), languages.size());
            if (comma > start)
                screenshots->languages.push_back(languages.substr(start, comma - start));
            start = comma + 1;
        }
        // Of the window options only this one is carried over. The screenshot run returns here,
        // before the log file and the application below are opened.
        screenshots->forceSoftware = options.forceSoftware;
        return marchbrute::MakeScreenshots(*screenshots);
    }

    // Beside standard error, so that a player can attach the log to a bug report.
    if (const auto log = marchbrute::engine::LogFile::Open())
        goodies::Log::Info("[Main] Marchbrute {} logs to {}",
                           marchbrute::engine::Application::Version(), log->string());
    marchbrute::engine::Application app(options);
    if (!app.IsOpen())
        return 1;
    // Both are declared after the application, so an early return also destroys them before it.
    std::unique_ptr<marchbrute::engine::gallery::GalleryScene> galleryScene;
    std::unique_ptr<marchbrute::GameScene> scene;
    if (gallery) {
        galleryScene = std::make_unique<marchbrute::engine::gallery::GalleryScene>(app);
    } else {
        scene = std::make_unique<marchbrute::GameScene>(app);
        // Must be tested before the start: when the content fails to load, the scene's constructor
        // returns before it has made its canvas and host.
        if (!scene->IsReady()) {
            std::fprintf(stderr, "The game data can't be loaded:\n%s\n",
                         scene->LoadError().c_str());
            return 1;
        }
        // Added before the start because that call already builds the first game and runs the
        // factories known by then.
        scene->AddScreens([](marchbrute::SceneParts& parts) {
            return std::make_unique<marchbrute::RunMenuScreens>(parts);
        });
        scene->Start();
    }

    int code = 0;
    if (!capture.empty()) {
        const std::uint32_t start = SDL_GetTicks();
        // The unsigned difference stays right when the tick counter wraps: from 4294967290 to 10
        // it gives 16 milliseconds. Closing the window ends the wait early.
        while (app.IsOpen() && SDL_GetTicks() - start < 1000)
            app.RunFrame();
        code = app.CaptureScreenToFile(capture) ? 0 : 1;
    } else {
        code = app.Run();
    }
    // The screens hold textures of the application's renderer: they go first.
    galleryScene.reset();
    scene.reset();
    return code;
}
