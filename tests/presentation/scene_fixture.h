#pragma once

// The real game scene in a real window (under Xvfb, or SDL's offscreen driver without a
// display) on a fresh profile, with the run menus around it as the app builds them, and the
// means to drive it as a player would: frames, clicks through the window's event queue, and
// pictures of the screen kept next to the build's assets.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/game_scene.h"
#include "core/player.h"
#include "engine/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "menus/run_menus.h"
#include "presentation/hand_view.h"
#include "presentation/views.h"
#include "support/display_lock.h"
#include "support/picture_file.h"

namespace marchbrute::scene_testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The run menus as the app builds them around every game.
class MenuScreens final : public SceneScreens {
  public:
    explicit MenuScreens(SceneParts& parts)
        : menus(parts.game, parts.layer, parts.sprites, parts.actions, &parts.display),
          views(parts.views) {}
    void AfterLoad() override {
        menus.AfterLoad();
        menus.BindViews(views);
    }
    menus::RunMenus menus;
    presentation::Views& views;
};

class SceneTest : public ::testing::Test {
  protected:
    static constexpr double defaultFrameStep = 1.0 / 20;
    static constexpr int rasteriseEvery = 30;

    void SetUp() override {
        // A fresh player: no progress, no saved run, default preferences.
        char pattern[] = "/tmp/marchbrute-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        std::filesystem::create_directories(home / "data");
        std::filesystem::create_directories(home / "config");
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);

        engine::ApplicationOptions options;
        // The smallest size the game supports: every pixel of a frame costs, and the scene lays
        // itself out in reference units at any size.
        options.width = 1280;
        options.height = 720;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        // Without a display, and under the address sanitizer (the GL driver keeps a little of
        // its own to the end, which the leak check would report), draw offscreen in software,
        // with no GL behind the window either.
        if (std::getenv("DISPLAY") == nullptr || kSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        Configure(options);
        app = std::make_unique<engine::Application>(options);
        // Tests share one display, so this window often lacks the focus; it must still run at
        // full pace rather than sleep as a window in the background does.
        app->SetBackgroundThrottle(false);
        ASSERT_TRUE(app->IsOpen()) << "no display: " << SDL_GetError();
        // Every frame stands for the same step of time, that of a slow machine's frame, and none
        // waits for real time: the frames run as fast as they draw, and what they do depends on
        // them alone.
        app->SetFrameStep(defaultFrameStep);
        // The script watches the node tree and the rules; the pictures it compares are
        // captures, which are always drawn. Of the other drawings one in thirty is rasterised
        // (one every second and a half of the frames' time): the rest list what they draw.
        app->SetRasteriseEvery(rasteriseEvery);
        // The floor start and the enemies' turn take seconds of game time; the script does
        // not need to watch them at their own pace.
        app->Clock().SetTimeScale(4);
        scene = std::make_unique<GameScene>(*app);
        ASSERT_TRUE(scene->IsReady()) << scene->LoadError();
        // Nobody hears the dummy driver: no sound is rendered that does not play.
        scene->SetBackgroundSoundRender(!scene->Audio().IsMuted());
        scene->AddScreens([this](SceneParts& parts) {
            auto built = std::make_unique<MenuScreens>(parts);
            screens = built.get();
            return built;
        });
        scene->Start();
    }
    void TearDown() override {
        scene.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // A test's own window, before it opens.
    virtual void Configure(engine::ApplicationOptions&) {}

    engine::ui::Canvas& Canvas() { return *app->GetCanvas(); }
    Game& TheGame() { return *scene->CurrentGame(); }
    presentation::Views& Views() { return *scene->CurrentViews(); }

    // Runs frames until the condition holds, for at most `seconds` of real time.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 20) {
        const std::uint64_t start = SDL_GetTicks64();
        while (SDL_GetTicks64() - start < static_cast<std::uint64_t>(seconds * 1000)) {
            if (condition())
                return true;
            app->RunFrame();
        }
        return condition();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            app->RunFrame();
        }
    }

    // A left click where the node is on screen, through the window's event queue.
    void Click(const engine::ui::Node& node) {
        Canvas().EnsureLayout();
        const engine::Vec2 pixel = Canvas().CanvasToPixel(node.WorldCenter());
        const float ratio = app->PixelRatio();
        const int x = static_cast<int>(pixel.x / ratio);
        const int y = static_cast<int>(pixel.y / ratio);
        const Uint32 window = SDL_GetWindowID(app->Window());
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window;
        motion.motion.x = x;
        motion.motion.y = y;
        SDL_PushEvent(&motion);
        Frames(2);
        // Press and release within one frame: however slow the frames, this is a click, never
        // the long press that only inspects a square.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event press{};
            press.type = type;
            press.button.windowID = window;
            press.button.button = SDL_BUTTON_LEFT;
            press.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            press.button.clicks = 1;
            press.button.x = x;
            press.button.y = y;
            SDL_PushEvent(&press);
        }
        Frames(2);
    }

    // The screen as drawn now, kept as a file for whoever looks into a failure.
    SDL_Surface* Capture(const char* name) {
        app->RequestRedraw();
        app->RunFrame();
        SDL_Surface* shot = app->CaptureScreen();
        if (shot)
            fakes::SavePicture(shot,
                               std::filesystem::path(MARCHBRUTE_BUILD_ASSETS).parent_path() / name);
        return shot;
    }
    // The share of the node's rectangle whose pixels differ between two pictures.
    double ChangedShare(SDL_Surface* before, SDL_Surface* after, const engine::ui::Node& node) {
        const engine::RectF rect = node.Rect();
        const engine::Vec2 a = Canvas().CanvasToPixel(node.TransformPoint({rect.x, rect.y}));
        const engine::Vec2 b =
            Canvas().CanvasToPixel(node.TransformPoint({rect.x + rect.w, rect.y + rect.h}));
        const int x0 = std::clamp(static_cast<int>(std::min(a.x, b.x)), 0, before->w - 1);
        const int x1 = std::clamp(static_cast<int>(std::max(a.x, b.x)), 0, before->w - 1);
        const int y0 = std::clamp(static_cast<int>(std::min(a.y, b.y)), 0, before->h - 1);
        const int y1 = std::clamp(static_cast<int>(std::max(a.y, b.y)), 0, before->h - 1);
        int changed = 0, total = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const auto* p =
                    static_cast<const Uint8*>(before->pixels) + y * before->pitch + x * 4;
                const auto* q = static_cast<const Uint8*>(after->pixels) + y * after->pitch + x * 4;
                const int delta =
                    std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
                changed += delta > 30 ? 1 : 0;
                ++total;
            }
        return total ? static_cast<double>(changed) / total : 0;
    }

    bool HeroCanPlay() {
        Game* game = scene->CurrentGame();
        core::Player* hero = game ? game->GetPlayer() : nullptr;
        return hero && game->State == core::GameState::Fighting && hero->IsAcceptingInput() &&
               !Views().handView->CardViews().empty();
    }

    std::filesystem::path home;
    // First made and last gone: the window below lives only while this test holds the display.
    fakes::DisplayLock displayLock;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<GameScene> scene;
    MenuScreens* screens = nullptr;
};

}  // namespace marchbrute::scene_testing
