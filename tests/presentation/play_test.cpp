// The scripted play test: the real game scene in a real window (under Xvfb, or SDL's offscreen
// driver without a display), driven with mouse events as a player would: from the main menu
// into a run, a card picked and played on one of its gold squares, and the board checked on
// the screen before and after. The pictures are kept next to the build's assets.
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
#include "core/tile.h"
#include "engine/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "presentation/board_view.h"
#include "presentation/bouncy_button.h"
#include "presentation/hand_view.h"
#include "presentation/tile_view.h"
#include "presentation/views.h"

namespace marchbrute {
namespace {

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

class PlayTest : public ::testing::Test {
  protected:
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
        options.width = 1920;
        options.height = 1080;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        // Without a display, and under the address sanitizer (the GL driver keeps a little of
        // its own to the end, which the leak check would report), draw offscreen in software,
        // with no GL behind the window either.
        if (std::getenv("DISPLAY") == nullptr || kSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        app = std::make_unique<engine::Application>(options);
        ASSERT_TRUE(app->IsOpen()) << "no display: " << SDL_GetError();
        // The floor start and the enemies' turn take seconds of game time; the script does
        // not need to watch them at their own pace.
        app->Clock().SetTimeScale(4);
        scene = std::make_unique<GameScene>(*app);
        ASSERT_TRUE(scene->IsReady()) << scene->LoadError();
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
        for (int i = 0; i < count; ++i)
            app->RunFrame();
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
            IMG_SavePNG(
                shot,
                (std::filesystem::path(MARCHBRUTE_BUILD_ASSETS).parent_path() / name).c_str());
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
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<GameScene> scene;
    MenuScreens* screens = nullptr;
};

TEST_F(PlayTest, FromTheMenuIntoARunAndACardPlayedByClicking) {
    ASSERT_NE(screens, nullptr);
    menus::MainMenu& main = screens->menus.GetMainMenu();
    ASSERT_TRUE(RunUntil([&] { return main.IsActive(); }, 5)) << "the main menu never came up";
    SDL_FreeSurface(Capture("play_menu.png"));

    // A first launch goes straight to the dungeons, with the tutorial selected: on to the caves.
    Click(*main.NewGameButton());
    menus::DungeonSelect& dungeons = screens->menus.GetDungeonSelect();
    ASSERT_TRUE(RunUntil([&] { return dungeons.IsActive(); }, 5)) << "no dungeon selection";
    engine::ui::Node* next = dungeons.Find("Next");
    ASSERT_NE(next, nullptr);
    Click(*next);
    ASSERT_EQ(TheGame().DungeonId, "Dungeon/Caves");
    Click(*dungeons.StartButton());
    ASSERT_TRUE(RunUntil([&] { return HeroCanPlay(); })) << "the hero never got to play";
    Frames(30);

    presentation::HandView& hand = *Views().handView;
    presentation::BoardView& board = *Views().boardView;
    core::Player& hero = *TheGame().GetPlayer();
    SDL_Surface* before = Capture("play_before.png");
    ASSERT_NE(before, nullptr);

    // Pick the first card that has a square to go to, and click one of its gold squares.
    presentation::TileView* target = nullptr;
    for (std::size_t i = 0; i < hand.CardViews().size() && !target; ++i) {
        Click(*hand.CardViews()[i]);
        ASSERT_EQ(hand.CardViewBeingShown, hand.CardViews()[i]) << "a click selects the card";
        for (presentation::TileView* tile : board.TileViews())
            if (tile->IsValidMovementTarget()) {
                target = tile;
                break;
            }
    }
    ASSERT_NE(target, nullptr) << "no card of the hand had a gold square";
    const core::Tile* from = hero.GetTile();
    const int enemies = static_cast<int>(board.ViewsByUnit.size());
    Click(*target);
    ASSERT_TRUE(RunUntil(
        [&] {
            return hero.GetTile() != from || static_cast<int>(board.ViewsByUnit.size()) != enemies;
        },
        5))
        << "the play changed nothing on the board";
    Frames(60);
    SDL_Surface* after = Capture("play_after.png");
    ASSERT_NE(after, nullptr);
    EXPECT_GT(ChangedShare(before, after, board), 0.01)
        << "the board on screen should show the play (see play_before.png, play_after.png)";
    SDL_FreeSurface(before);
    SDL_FreeSurface(after);
}

}  // namespace
}  // namespace marchbrute
