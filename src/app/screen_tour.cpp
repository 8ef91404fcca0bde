/*
 * Drives a running game through its screens by pushing synthetic mouse and key events and then
 * running frames until the expected state shows. The reach functions sit in one ordered table, and
 * each starts from where the entry before it left the game, so they can't be run in another order.
 * They act through `Click` and `PressKey`, which run frames so the events get handled, and then
 * poll with `RunUntil`. Game, views and run menus are asked for again at each use rather than
 * kept.
 */
#include "app/screen_tour.h"

#include <SDL.h>

#include <array>
#include <cmath>

#include "app/game_scene.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "engine/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "menus/character_select.h"
#include "menus/daily_screen.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/history_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "menus/seed_screen.h"
#include "presentation/bouncy_button.h"
#include "presentation/hand_view.h"
#include "presentation/views.h"

namespace marchbrute {

namespace {

// The nodes of the in-run menu and the settings screens reached from it, by name.
constexpr std::string_view kRunMenu = "IngameSettingsScreen";
constexpr std::string_view kSettingsButton = "SettingsButton";
constexpr std::string_view kSettingsScreen = "SettingsScreen";
constexpr std::string_view kControlsButton = "ControlsButton";
constexpr std::string_view kControlsScreen = "ControlsScreen";

// The cover the game starts under, while the first screen's pictures are prepared.
constexpr std::string_view StartCover = "InitialTransition";

// Tests `Menus()` for null before anything else. The functions after it dereference `Menus()`
// directly, so they count on the run menus having been built.
bool ReachTitle(ScreenTour& tour) {
    menus::RunMenus* menus = tour.Menus();
    // The title is seen once the start-up cover has faded away, not while it still hides it.
    return menus && tour.RunUntil(
                        [&] {
                            return menus->GetMainMenu().IsActive() &&
                                   tour.FindShown(StartCover) == nullptr;
                        },
                        10);
}

// Opens one of the main menu's screens, backing out of the one before it first.
bool ReachFromTitle(ScreenTour& tour,
                    presentation::BouncyButton* (menus::MainMenu::*button)() const,
                    menus::MenuScreen& screen) {
    menus::MainMenu& main = tour.Menus()->GetMainMenu();
    // A single Escape is pressed, so the screen to leave has to lie one step away from the main
    // menu. When the title is already up, as it is after `ReachTitle`, no key is sent.
    if (!main.IsActive()) {
        tour.PressKey(SDLK_ESCAPE);
        if (!tour.RunUntil([&] { return main.IsActive(); }, 10))
            return false;
    }
    // The button is passed as a pointer to a `MainMenu` getter, so one function serves both the
    // daily and the history screen.
    tour.Click(*(main.*button)());
    return tour.RunUntil([&] { return screen.IsActive(); }, 10);
}

bool ReachDaily(ScreenTour& tour) {
    return ReachFromTitle(tour, &menus::MainMenu::DailyButton, tour.Menus()->GetDailyScreen());
}

bool ReachHistory(ScreenTour& tour) {
    return ReachFromTitle(tour, &menus::MainMenu::HistoryButton, tour.Menus()->GetHistoryScreen());
}

bool ReachCharacters(ScreenTour& tour) {
    menus::RunMenus& menus = *tour.Menus();
    // Same way back as in `ReachFromTitle`: the history screen is normally still open here, and
    // the new game button belongs to the main menu.
    if (!menus.GetMainMenu().IsActive()) {
        tour.PressKey(SDLK_ESCAPE);
        if (!tour.RunUntil([&] { return menus.GetMainMenu().IsActive(); }, 10))
            return false;
    }
    // A first launch would go straight to the tutorial's dungeon; the tour goes the way of
    // every later launch, through the heroes.
    tour.TheGame()->isFirstLaunch = false;
    tour.Click(*menus.GetMainMenu().NewGameButton());
    menus::CharacterSelect& characters = menus.GetCharacterSelect();
    return tour.RunUntil([&] { return characters.IsActive(); }, 10);
}

bool ReachDungeons(ScreenTour& tour) {
    menus::RunMenus& menus = *tour.Menus();
    // Looked up by node path. When nothing is found there the step fails without a click, and the
    // hero screen stays up.
    engine::ui::Node* next = menus.GetCharacterSelect().Find("Unlocked/DungeonButton");
    if (next == nullptr)
        return false;
    tour.Click(*next);
    return tour.RunUntil([&] { return menus.GetDungeonSelect().IsActive(); }, 10);
}

bool ReachSeed(ScreenTour& tour) {
    menus::DungeonSelect& dungeons = tour.Menus()->GetDungeonSelect();
    // The tutorial has no seed: the next dungeon has.
    if (tour.TheGame()->IsTutorialDungeon()) {
        engine::ui::Node* next = dungeons.Find("Next");
        if (next == nullptr)
            return false;
        tour.Click(*next);
    }
    // Counts on the dungeon screen already showing, since it is not tested here. The 'Next' click
    // above comes first because the seed belongs to the dungeon now chosen.
    tour.Click(*dungeons.SeedButton());
    return tour.RunUntil([&] { return tour.Menus()->GetSeedScreen().IsActive(); }, 10);
}

bool ReachFight(ScreenTour& tour) {
    menus::DungeonSelect& dungeons = tour.Menus()->GetDungeonSelect();
    // The seed screen is open only if the step before succeeded. If that step failed, an Escape
    // here could leave the dungeon screen itself, so the key depends on the test.
    if (tour.Menus()->GetSeedScreen().IsActive()) {
        tour.PressKey(SDLK_ESCAPE);
        if (!tour.RunUntil([&] { return dungeons.IsActive(); }, 10))
            return false;
    }
    // The dungeon after the tutorial: the Caves.
    for (int i = 0; i < 8 && tour.TheGame()->DungeonId != "Dungeon/Caves"; ++i) {
        engine::ui::Node* next = dungeons.Find("Next");
        if (next == nullptr)
            return false;
        tour.Click(*next);
    }
    // The loop also ends after eight clicks without a match, so the id is tested again before the
    // start button is pressed.
    if (tour.TheGame()->DungeonId != "Dungeon/Caves")
        return false;
    tour.Click(*dungeons.StartButton());
    // Waits for a playable turn and not merely for the dungeon screen to go, which is why it gets
    // 60 seconds where the menus get 10.
    return tour.RunUntil([&] { return tour.HeroCanPlay(); }, 60);
}

bool ReachShop(ScreenTour& tour) {
    Game& game = *tour.TheGame();
    core::Player* hero = game.GetPlayer();
    if (!tour.HeroCanPlay() || hero == nullptr)
        return false;
    // The developer's hand clears the floor the way a winning play ends it.
    for (int strikes = 0; strikes < 5 && game.GetEnemyManager().EnemiesCount() > 0; ++strikes)
        game.GetEnemyManager().AttackAllEnemies();
    // Whether the floor counts as won is left to the game. If it refuses, for instance after five
    // strikes that were not enough, the step fails.
    if (!game.TryTriggerWin())
        return false;
    // `HeroCanPlay` has just shown that input is open, so the input test in the wait below would
    // hold from the start. Closing it first makes the wait last until the game opens input again
    // for the shop.
    hero->StopAcceptingInput();
    if (!tour.RunUntil(
            [&] {
                return game.State == core::GameState::Shopping && hero->IsAcceptingInput() &&
                       !tour.Views()->handView->CardViews().empty();
            },
            60))
        return false;
    // The floor's loot flies to its counters first.
    tour.Settle(3);
    return true;
}

// Escape opens the menu only from the board, so this relies on no other screen lying over it. The
// settings entry that follows needs the menu left open.
bool ReachMenu(ScreenTour& tour) {
    tour.PressKey(SDLK_ESCAPE);
    return tour.RunUntil([&] { return tour.FindShown(kRunMenu) != nullptr; }, 5);
}

// Shared step for screens known only by node name. A missing button fails at once; a screen that
// does not show fails after five seconds of game time.
bool OpenFrom(ScreenTour& tour, std::string_view button, std::string_view screen) {
    engine::ui::Node* control = tour.FindShown(button);
    if (control == nullptr)
        return false;
    tour.Click(*control);
    return tour.RunUntil([&] { return tour.FindShown(screen) != nullptr; }, 5);
}

bool ReachSettings(ScreenTour& tour) {
    // `FindShown` searches the whole canvas, so the run menu is required first: a button of the
    // same name on another screen would otherwise do.
    return tour.FindShown(kRunMenu) != nullptr && OpenFrom(tour, kSettingsButton, kSettingsScreen);
}

bool ReachControls(ScreenTour& tour) {
    return tour.FindShown(kSettingsScreen) != nullptr &&
           OpenFrom(tour, kControlsButton, kControlsScreen);
}

bool ReachGameOver(ScreenTour& tour) {
    // Back out of whatever menu is open, to the board.
    for (int i = 0; i < 4 && (tour.FindShown(kRunMenu) != nullptr ||
                              tour.FindShown(kSettingsScreen) != nullptr ||
                              tour.FindShown(kControlsScreen) != nullptr);
         ++i) {
        // If each Escape closes one level, the controls screen is three presses from the board:
        // controls, settings, run menu. The limit of four keeps a screen that won't close from
        // looping forever.
        tour.PressKey(SDLK_ESCAPE);
        // A leaving screen still counts as shown until its fade is nearly done. Without this pause
        // the loop would see it and press Escape once too often, which on the board opens the menu
        // again.
        tour.Settle(0.6);
    }
    Game& game = *tour.TheGame();
    if (game.GetPlayer() == nullptr)
        return false;
    // Forces the loss on the current run, so this step belongs at the end of the table, after the
    // steps that need a live board.
    game.TriggerLoss();
    menus::GameOverScreen& gameOver = tour.Menus()->GetGameOverScreen();
    if (!tour.RunUntil([&] { return gameOver.IsActive(); }, 20))
        return false;
    // The summary's lines fade in one after the other: the screen is seen once the last is in.
    return tour.RunUntil(
        [&] {
            // One label below full alpha keeps the wait going. With no labels found the condition
            // holds at once.
            for (const engine::ui::Label* line : gameOver.FindAll<engine::ui::Label>(false))
                if (line->Alpha() < 1)
                    return false;
            return true;
        },
        20);
}

// The order is part of the contract: 'settings' needs the run menu that 'menu' left open, and
// 'controls' needs the settings. The names also end up in the picture file names. Keep the array
// size equal to the number of rows, because a larger size would add entries with a null `reach`.
constexpr std::array<ScreenTour::Screen, 12> screens{{
    {"title", ReachTitle},
    {"daily", ReachDaily},
    {"history", ReachHistory},
    {"characters", ReachCharacters},
    {"dungeons", ReachDungeons},
    {"seed", ReachSeed},
    {"fight", ReachFight},
    {"shop", ReachShop},
    {"menu", ReachMenu},
    {"settings", ReachSettings},
    {"controls", ReachControls},
    {"gameover", ReachGameOver},
}};

}  // namespace

std::span<const ScreenTour::Screen> ScreenTour::Screens() {
    return screens;
}

// Application and scene are held by reference and must outlive the tour. The menus come through a
// callable, so they may be built after the tour is.
ScreenTour::ScreenTour(engine::Application& app, GameScene& scene,
                       std::function<menus::RunMenus*()> menus)
    : app_(app), scene_(scene), menus_(std::move(menus)) {}

Game* ScreenTour::TheGame() const {
    return scene_.CurrentGame();
}

presentation::Views* ScreenTour::Views() const {
    return scene_.CurrentViews();
}

// Tolerates a missing game, hero or views, so it can be polled while a floor is still being set
// up.
bool ScreenTour::HeroCanPlay() const {
    Game* game = TheGame();
    core::Player* hero = game ? game->GetPlayer() : nullptr;
    return hero && game->State == core::GameState::Fighting && hero->IsAcceptingInput() &&
           Views() && !Views()->handView->CardViews().empty();
}

void ScreenTour::Frames(int count) {
    for (int i = 0; i < count && app_.IsOpen(); ++i)
        app_.RunFrame();
}

bool ScreenTour::RunUntil(const std::function<bool()>& condition, double seconds) {
    // The limit is in game time: under the time scale of 4 that `TourSession` sets, 60 seconds
    // pass in about 15 real ones.
    const double end = app_.Clock().Now() + seconds;
    // Real frames can be slow under a software renderer; a frame count bounds the wait too.
    for (int frame = 0; frame < 20000 && app_.IsOpen(); ++frame) {
        // Tested before the first frame, so a condition that already holds costs none, and before
        // the deadline, so one met by the last frame still counts.
        if (condition())
            return true;
        if (app_.Clock().Now() > end)
            break;
        app_.RunFrame();
    }
    // Leaving through the frame limit or a closed window skips the test inside the loop, so the
    // last frame's result is looked at here.
    return condition();
}

void ScreenTour::Settle(double seconds) {
    const double end = app_.Clock().Now() + seconds;
    for (int frame = 0; frame < 2000 && app_.IsOpen() && app_.Clock().Now() < end; ++frame)
        app_.RunFrame();
}

void ScreenTour::Click(const engine::ui::Node& node) {
    engine::ui::Canvas& canvas = *app_.GetCanvas();
    // The node's centre is only meaningful once pending layout is done; otherwise the click could
    // land where the node used to be.
    canvas.EnsureLayout();
    const engine::Vec2 pixel = canvas.CanvasToPixel(node.WorldCenter());
    // SDL mouse events carry window coordinates, while the canvas answers in pixels. At a ratio of
    // 2, pixel 960 becomes window coordinate 480.
    const float ratio = app_.PixelRatio();
    const int x = static_cast<int>(std::lround(pixel.x / ratio));
    const int y = static_cast<int>(std::lround(pixel.y / ratio));
    const Uint32 window = SDL_GetWindowID(app_.Window());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = window;
    motion.motion.x = x;
    motion.motion.y = y;
    // The pointer arrives two frames ahead of the press, so that hover state is in place when the
    // button goes down.
    SDL_PushEvent(&motion);
    Frames(2);
    // Press and release within one frame: a click, never a long press.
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

void ScreenTour::PressKey(SDL_Keycode key) {
    const Uint32 window = SDL_GetWindowID(app_.Window());
    // Unlike a click, key down and key up are two frames apart, so the key is seen as held for a
    // moment.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = window;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        // Filled from the key code, so that handlers reading the scancode and handlers reading the
        // symbol see the same key.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&event);
        Frames(2);
    }
}

engine::ui::Node* ScreenTour::FindShown(std::string_view name) const {
    engine::ui::Canvas* canvas = app_.GetCanvas();
    if (canvas == nullptr)
        return nullptr;
    engine::ui::Node* found = nullptr;
    canvas->Root().Visit([&](engine::ui::Node& node) {
        // Returning ends the visit of this node only, not the walk, so the test on `found` is what
        // keeps the first match.
        if (found != nullptr || node.Name() != name || !node.IsActiveInHierarchy())
            return;
        // Faded out (a screen that has left keeps its nodes) does not count.
        for (const engine::ui::Node* at = &node; at != nullptr; at = at->Parent())
            if (const auto* group = dynamic_cast<const engine::ui::CanvasGroup*>(at))
                if (group->GroupAlpha() <= 0.01f)
                    return;
        // Each group from the node up to the root is tested alone and alphas are not multiplied: a
        // group at 0.1 inside one at 0.05 still counts as shown, though together they give 0.005.
        found = &node;
    });
    return found;
}

}  // namespace marchbrute
