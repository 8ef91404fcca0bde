// The game's entry point: the game scene, with the run menus around the game screen. Developer
// switches: --gallery shows the platform layer's gallery instead; --capture FILE saves the
// screen as a PNG after a second and quits; --software skips the accelerated renderer;
// --size WxH sets the window size.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/game_scene.h"
#include "engine/application.h"
#include "engine/gallery/gallery_scene.h"
#include "goodies/log.h"
#include "menus/run_menus.h"
#include "presentation/views.h"

namespace {

// The run menus as screens of the scene: built with every game, over its game screen.
class RunMenuScreens final : public marchbrute::SceneScreens {
  public:
    explicit RunMenuScreens(marchbrute::SceneParts& parts)
        : menus_(parts.game, parts.layer, parts.sprites, parts.actions, &parts.display),
          views_(parts.views) {}
    void AfterLoad() override {
        menus_.AfterLoad();
        menus_.BindViews(views_);
    }

  private:
    marchbrute::menus::RunMenus menus_;
    marchbrute::presentation::Views& views_;
};

}  // namespace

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
    std::unique_ptr<marchbrute::GameScene> scene;
    if (gallery) {
        galleryScene = std::make_unique<marchbrute::engine::gallery::GalleryScene>(app);
    } else {
        scene = std::make_unique<marchbrute::GameScene>(app);
        if (!scene->IsReady()) {
            std::fprintf(stderr, "The game data can't be loaded:\n%s\n",
                         scene->LoadError().c_str());
            return 1;
        }
        scene->AddScreens(
            [](marchbrute::SceneParts& parts) { return std::make_unique<RunMenuScreens>(parts); });
        scene->Start();
    }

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
    scene.reset();
    return code;
}
