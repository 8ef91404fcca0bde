// The game's entry point. Until the menus exist it opens on the title screen. Developer
// switches: --gallery shows the platform layer's gallery instead; --capture FILE saves the
// screen as a PNG after a second and quits; --software skips the accelerated renderer;
// --size WxH sets the window size.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/title_screen.h"
#include "engine/application.h"
#include "engine/gallery/gallery_scene.h"
#include "goodies/log.h"

int main(int argc, char** argv) {
    bool gallery = false;
    std::string capture;
    marchbrute::engine::ApplicationOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--gallery") {
            gallery = true;
        } else if (arg == "--capture" && i + 1 < argc) {
            capture = argv[++i];
        } else if (arg == "--software") {
            options.forceSoftware = true;
        } else if (arg == "--size" && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--gallery] [--capture FILE] [--software] [--size WxH]\n",
                         argv[0]);
            return 2;
        }
    }

    marchbrute::engine::Application app(options);
    if (!app.IsOpen())
        return 1;
    std::unique_ptr<marchbrute::engine::gallery::GalleryScene> galleryScene;
    std::unique_ptr<marchbrute::TitleScreen> title;
    if (gallery)
        galleryScene = std::make_unique<marchbrute::engine::gallery::GalleryScene>(app);
    else
        title = std::make_unique<marchbrute::TitleScreen>(app);

    int code = 0;
    if (!capture.empty()) {
        const std::uint32_t start = SDL_GetTicks();
        while (app.IsOpen() && SDL_GetTicks() - start < 1000)
            app.RunFrame();
        code = app.CaptureScreenToFile(capture) ? 0 : 1;
    } else {
        code = app.Run();
    }
    // The screens hold textures of the application's renderer: they go first.
    galleryScene.reset();
    title.reset();
    return code;
}
