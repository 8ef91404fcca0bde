// The tutorial played from a first launch in the real game scene, in a real window (under Xvfb,
// or SDL's offscreen driver without a display), once with the mouse only and once with a
// gamepad only (SDL's virtual joystick): every step's text shows in the panel, the continue
// button is pressed where it comes out, both floors and the shop are played, and the game
// starts again in the dungeon selection with the Caves chosen. What to play is the greedy bot's
// choice; the test carries it out with clicks or pad presses as a player would. Each step is
// kept as a picture next to the build's assets ("tutorial-<input>-<language>-<n>.png").
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "bot_policy.h"
#include "core/card.h"
#include "core/player.h"
#include "core/tile.h"
#include "core/unit.h"
#include "engine/application.h"
#include "engine/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "game/tutorial.h"
#include "goodies/event.h"
#include "goodies/localization.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "presentation/board_view.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/hand_view.h"
#include "presentation/tile_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/tutorial_view.h"
#include "presentation/views.h"
#include "support/display_lock.h"
#include "support/picture_file.h"

namespace marchbrute {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

enum class Hands { Mouse, Gamepad };

struct Case {
    Hands hands;
    const char* language;
    const char* name;
};

class MenuScreens final : public SceneScreens {
  public:
    explicit MenuScreens(SceneParts& parts)
        : menus(parts.game, parts.layer, parts.sprites, parts.actions), views(parts.views) {}
    void AfterLoad() override {
        menus.AfterLoad();
        views.gameOverBackButton = menus.GetGameOverScreen().BoardBackButton();
    }
    menus::RunMenus menus;
    presentation::Views& views;
};

// The steps a whole tutorial shows, the seventh in the variant of the hands that play it.
std::vector<std::string_view> StepKeys(Hands hands) {
    return {Tutorial::WelcomeKey,
            Tutorial::DamageKey,
            Tutorial::PromotionKey,
            Tutorial::LootKey,
            Tutorial::ShopKey,
            Tutorial::UpgradesKey,
            hands == Hands::Gamepad ? Tutorial::FinalGamepadKey : Tutorial::FinalKey,
            Tutorial::NotchesKey};
}

class TutorialPlayTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/marchbrute-tutorial-play-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        std::filesystem::create_directories(home / "data");
        std::filesystem::create_directories(home / "config");
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        if (std::string(GetParam().language) != "English") {
            auto preferences = engine::OpenPreferenceStore();
            preferences->SetString("Language", GetParam().language);
            preferences->Save();
        }

        engine::ApplicationOptions options;
        // The smallest size the game supports: every pixel of a frame costs.
        options.width = 1280;
        options.height = 720;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        if (std::getenv("DISPLAY") == nullptr || kSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        // Other tests' windows may share the display and take its focus (the offscreen driver
        // gives none): the pad speaks to this window all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        app = std::make_unique<engine::Application>(options);
        ASSERT_TRUE(app->IsOpen()) << "no display: " << SDL_GetError();
        // Nor does the window slow down to a few frames a second when it is in the background.
        app->SetBackgroundThrottle(false);
        // Each frame stands for the same step of time, that of a slow machine's frame, and none
        // waits for real time.
        app->SetFrameStep(1.0 / 20);
        // The steps' pictures are captures, always drawn; of the other frames, which the script
        // watches through the node tree, one in thirty is rasterised.
        app->SetRasteriseEvery(30);
        app->Clock().SetTimeScale(6);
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
        if (GetParam().hands == Hands::Gamepad)
            AttachPad();
    }
    void TearDown() override {
        if (pad != nullptr) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(padIndex);
        }
        scene.reset();
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // --- The window ----------------------------------------------------------------------------

    engine::ui::Canvas& Canvas() { return *app->GetCanvas(); }
    Game& TheGame() { return *scene->CurrentGame(); }
    presentation::Views& Views() { return *scene->CurrentViews(); }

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

    // Where the node's centre is in the window's coordinates.
    SDL_Point WindowPoint(const engine::ui::Node& node) {
        Canvas().EnsureLayout();
        const engine::Vec2 pixel = Canvas().CanvasToPixel(node.WorldCenter());
        const float ratio = app->PixelRatio();
        return {static_cast<int>(pixel.x / ratio), static_cast<int>(pixel.y / ratio)};
    }
    // The node's rectangle in the picture's pixels.
    SDL_Rect ScreenRect(const engine::ui::Node& node) {
        Canvas().EnsureLayout();
        const engine::RectF rect = node.Rect();
        const engine::Vec2 a = Canvas().CanvasToPixel(node.TransformPoint({rect.x, rect.y}));
        const engine::Vec2 b =
            Canvas().CanvasToPixel(node.TransformPoint({rect.x + rect.w, rect.y + rect.h}));
        const int x0 = static_cast<int>(std::min(a.x, b.x));
        const int y0 = static_cast<int>(std::min(a.y, b.y));
        return {x0, y0, static_cast<int>(std::max(a.x, b.x)) - x0,
                static_cast<int>(std::max(a.y, b.y)) - y0};
    }

    void MoveMouseTo(const engine::ui::Node& node) {
        const SDL_Point at = WindowPoint(node);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(app->Window());
        motion.motion.x = at.x;
        motion.motion.y = at.y;
        SDL_PushEvent(&motion);
        Frames(2);
    }
    void Click(const engine::ui::Node& node) {
        MoveMouseTo(node);
        const SDL_Point at = WindowPoint(node);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event press{};
            press.type = type;
            press.button.windowID = SDL_GetWindowID(app->Window());
            press.button.button = SDL_BUTTON_LEFT;
            press.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            press.button.clicks = 1;
            press.button.x = at.x;
            press.button.y = at.y;
            SDL_PushEvent(&press);
        }
        Frames(2);
    }

    // --- The pad -------------------------------------------------------------------------------

    void AttachPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual test pad";
        padIndex = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(padIndex);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        Frames(3);
    }
    // Down for one frame, then up: one press, well short of the cursor's repeat.
    void Press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, SDL_PRESSED);
        Frames(1);
        SDL_JoystickSetVirtualButton(pad, button, SDL_RELEASED);
        Frames(3);
    }
    engine::ui::Selectable* PadSelection() { return Canvas().Events().CurrentSelected(); }
    // Steps the pad's selection down, then up, until it is on `target`.
    bool PadSelect(const engine::ui::Node& target) {
        const auto onTarget = [&] {
            return dynamic_cast<const engine::ui::Node*>(PadSelection()) == &target;
        };
        for (SDL_GameControllerButton step :
             {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP})
            for (int i = 0; i < 6 && !onTarget(); ++i)
                Press(step);
        return onTarget();
    }

    // --- Pressing what the player presses ------------------------------------------------------

    void Press(presentation::BouncyButton& button) {
        if (GetParam().hands == Hands::Mouse) {
            Click(button);
            return;
        }
        ASSERT_EQ(dynamic_cast<engine::ui::Node*>(PadSelection()), &button)
            << "the pad should find the button selected";
        Press(SDL_CONTROLLER_BUTTON_A);
    }

    presentation::CardView* ViewOf(const core::Card* card) {
        for (presentation::CardView* view : Views().handView->CardViews())
            if (view->Card() == card)
                return view;
        return nullptr;
    }
    presentation::TileView* ViewOf(const core::Tile* tile) {
        auto& byTile = Views().boardView->ViewsByTile;
        const auto found = byTile.find(tile);
        return found != byTile.end() ? found->second : nullptr;
    }

    // Chooses the card and plays it onto the square with the mouse or the pad.
    void PlayCard(core::Card& card, core::Tile& tile) {
        presentation::HandView& hand = *Views().handView;
        presentation::CardView* cardView = ViewOf(&card);
        presentation::TileView* tileView = ViewOf(&tile);
        ASSERT_NE(cardView, nullptr);
        ASSERT_NE(tileView, nullptr);
        if (GetParam().hands == Hands::Mouse) {
            if (hand.CardViewBeingShown != cardView)
                Click(*cardView);
        } else {
            // The shoulders walk the hand without wrapping: forward, then back if need be.
            for (int i = 0; i < 4 && hand.CardViewBeingShown != cardView; ++i)
                Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            for (int i = 0; i < 4 && hand.CardViewBeingShown != cardView; ++i)
                Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        }
        ASSERT_EQ(hand.CardViewBeingShown, cardView) << "the card was not chosen";
        // A square still lighting up from a choice cut short: the bot decides again.
        if (!RunUntil([&] { return tileView->IsValidMovementTarget(); }, 3))
            return;
        if (GetParam().hands == Hands::Mouse) {
            Click(*tileView);
            return;
        }
        // The square cursor, one d-pad step at a time, then the south button.
        for (int i = 0; i < 12; ++i) {
            auto* at = dynamic_cast<presentation::TileView*>(PadSelection());
            if (at == tileView)
                break;
            const goodies::Vector2Int from = at != nullptr
                                                 ? at->Tile()->Position()
                                                 : TheGame().GetPlayer()->GetTile()->Position();
            const goodies::Vector2Int to = tile.Position();
            if (to.x != from.x)
                Press(to.x > from.x ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                    : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            else
                Press(to.y > from.y ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                    : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        }
        auto* reached = dynamic_cast<presentation::TileView*>(PadSelection());
        ASSERT_EQ(reached, tileView) << "the square cursor never reached the bot's square: at "
                                     << (reached ? reached->Tile()->Position().x : -1) << ","
                                     << (reached ? reached->Tile()->Position().y : -1) << ", not "
                                     << tile.Position().x << "," << tile.Position().y;
        Press(SDL_CONTROLLER_BUTTON_A);
    }

    // One decision of the bot, carried out; whether the game took it.
    bool Decide(sim::BotPolicy& bot) {
        Game& game = TheGame();
        const sim::BotChoice choice = game.State == core::GameState::Fighting
                                          ? bot.ChooseFightingPlay(game)
                                          : bot.ChooseShoppingStep(game);
        core::Player& hero = *game.GetPlayer();
        const core::Tile* from = hero.GetTile();
        const std::size_t cards = hero.Hand.size();
        switch (choice.kind) {
            case sim::BotChoice::Kind::PlayCard:
                PlayCard(*choice.card, *choice.tile);
                break;
            case sim::BotChoice::Kind::EndTurn:
                if (GetParam().hands == Hands::Gamepad)
                    Press(SDL_CONTROLLER_BUTTON_Y);
                Press(*Views().endTurnButton);
                break;
            case sim::BotChoice::Kind::HeroAction:
                ADD_FAILURE() << "the tutorial's hero has no hero action";
                return false;
        }
        // The play is taken when the hero moves, the hand changes or the turn passes.
        return RunUntil(
            [&] {
                return scene->CurrentGame() != &game || !hero.IsAcceptingInput() ||
                       hero.GetTile() != from || hero.Hand.size() != cards;
            },
            5);
    }

    bool HeroCanPlay() {
        Game* game = scene->CurrentGame();
        core::Player* hero = game ? game->GetPlayer() : nullptr;
        return hero &&
               (game->State == core::GameState::Fighting ||
                game->State == core::GameState::Shopping) &&
               hero->IsAcceptingInput() && !Views().handView->CardViews().empty() &&
               !Views().tutorialView->Panel().IsWaitingForButton();
    }

    std::filesystem::path Picture(int index) {
        const Case& c = GetParam();
        return std::filesystem::path(MARCHBRUTE_BUILD_ASSETS).parent_path() /
               ("tutorial-" + std::string(c.hands == Hands::Mouse ? "mouse" : "pad") + "-" +
                c.name + "-" + std::to_string(index) + ".png");
    }
    void Capture(const std::filesystem::path& file) {
        app->RequestRedraw();
        app->RunFrame();
        if (SDL_Surface* shot = app->CaptureScreen()) {
            fakes::SavePicture(shot, file);
            SDL_FreeSurface(shot);
        }
    }

    // With the pointer resting on an enemy's square, its tooltip and the tutorial text both show,
    // side by side.
    void CheckTooltipBesideText() {
        presentation::TileView* enemySquare = nullptr;
        for (presentation::TileView* view : Views().boardView->TileViews())
            if (view->Tile()->GetUnit() != nullptr &&
                view->Tile()->GetUnit() != TheGame().GetPlayer())
                enemySquare = view;
        if (enemySquare == nullptr)
            return;
        MoveMouseTo(*enemySquare);
        presentation::TooltipView& tooltip = *Views().tooltipView;
        ASSERT_TRUE(RunUntil([&] { return tooltip.IsShown(); }, 2)) << "no tooltip on hover";
        Frames(10);
        const SDL_Rect a = ScreenRect(tooltip);
        const SDL_Rect b = ScreenRect(*Views().tutorialView);
        EXPECT_FALSE(SDL_HasIntersection(&a, &b))
            << "the tooltip covers the tutorial text: tooltip " << a.x << "," << a.y << " " << a.w
            << "x" << a.h << ", text " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        ++hoverShots;
        Capture(Picture(100 + hoverShots));
    }

    std::filesystem::path home;
    // First made and last gone: the window below lives only while this test holds the display.
    fakes::DisplayLock displayLock;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<GameScene> scene;
    MenuScreens* screens = nullptr;
    SDL_Joystick* pad = nullptr;
    int padIndex = -1;
    int hoverShots = 0;
};

TEST_P(TutorialPlayTest, AFirstLaunchPlaysTheWholeTutorialAndEndsInTheDungeonSelection) {
    const Hands hands = GetParam().hands;
    ASSERT_NE(screens, nullptr);
    menus::MainMenu& main = screens->menus.GetMainMenu();
    // A screen takes no choice while it grows in: wait for it to stand at full size.
    const auto settled = [&](menus::MenuScreen& screen) {
        return RunUntil([&] { return screen.IsActive() && screen.Scale().x == 1.0f; });
    };
    ASSERT_TRUE(settled(main)) << "the main menu never came up";

    // A first launch: the dungeon selection, with the tutorial chosen.
    menus::DungeonSelect& dungeons = screens->menus.GetDungeonSelect();
    if (hands == Hands::Mouse) {
        Click(*main.NewGameButton());
    } else {
        ASSERT_TRUE(PadSelect(*main.NewGameButton()));
        Press(SDL_CONTROLLER_BUTTON_A);
    }
    ASSERT_TRUE(settled(dungeons)) << "no dungeon selection";
    ASSERT_EQ(TheGame().DungeonId, "Dungeon/Tutorial");
    if (hands == Hands::Mouse) {
        Click(*dungeons.StartButton());
    } else {
        ASSERT_TRUE(PadSelect(*dungeons.StartButton()));
        Press(SDL_CONTROLLER_BUTTON_A);
    }
    ASSERT_TRUE(RunUntil([&] { return HeroCanPlay(); })) << "the tutorial never started";
    Game* tutorialGame = &TheGame();
    ASSERT_NE(tutorialGame->GetTutorial(), nullptr);

    // The damage and promotion lessons wait for their moments, which the bot's play may never
    // bring about; the other steps come in every tutorial.
    bool damaged = false, promoted = false;
    core::Player& hero = *tutorialGame->GetPlayer();
    goodies::Subscriptions moments;
    moments += hero.GotDamaged.Subscribe([&](core::Unit&, goodies::Vector2Int) { damaged = true; });
    moments += hero.PromotedCard.Subscribe([&] { promoted = true; });
    // A step whose moment comes with the next one (a promotion on the winning play) is
    // replaced while its text is still fading in; the script must still have published it.
    std::vector<std::string> published;
    moments += tutorialGame->GetTutorial()->TutorialProgressed.Subscribe(
        [&](const std::string& text, bool) { published.push_back(text); });

    // What the panel shows, looked at every frame: the bot's play may win the floor a few frames
    // after a step came up (the notches come with the last floor's first turns), and the script
    // below looks at the panel only between plays.
    std::vector<std::string> shown;
    moments += app->Updating.Subscribe([&](double) {
        presentation::Views* views = scene->CurrentViews();
        if (views == nullptr || views->tutorialView == nullptr)
            return;
        const std::string& text = views->tutorialView->Panel().Text();
        if (!text.empty() && std::find(shown.begin(), shown.end(), text) == shown.end())
            shown.push_back(text);
    });

    const std::unique_ptr<sim::BotPolicy> bot = sim::MakePolicy("greedy", 13);
    std::vector<std::string> seen;
    bool playedShop = false;
    int floorsSeen = 0;
    int lastFloor = -1;
    int misses = 0;
    const std::uint64_t start = SDL_GetTicks64();
    // The next scene's game may be built where this one stood, so its address alone does not
    // tell that the scene moved on; the new game has no tutorial.
    const auto inTutorial = [&] {
        return scene->CurrentGame() == tutorialGame && tutorialGame->GetTutorial() != nullptr;
    };
    while (inTutorial()) {
        if (SDL_GetTicks64() - start > 120'000u) {
            const core::Player* player = tutorialGame->GetPlayer();
            FAIL() << "the tutorial stalled: state " << static_cast<int>(tutorialGame->State)
                   << ", floor " << tutorialGame->FloorIndex << ", hero "
                   << (player == nullptr            ? "gone"
                       : player->IsAcceptingInput() ? "accepting input"
                                                    : "waiting")
                   << ", cards " << Views().handView->CardViews().size()
                   << ", waiting for the button "
                   << Views().tutorialView->Panel().IsWaitingForButton() << ", text \""
                   << Views().tutorialView->Panel().Text() << "\"";
        }
        presentation::TutorialView& view = *Views().tutorialView;
        const TutorialPanel& panel = view.Panel();
        if (!panel.Text().empty() &&
            std::find(seen.begin(), seen.end(), panel.Text()) == seen.end()) {
            seen.push_back(panel.Text());
            // Faded in, with the button grown where the step has one.
            RunUntil([&] { return view.Tooltip()->Alpha() >= 1.0f; }, 3);
            if (panel.IsButtonShown()) {
                ASSERT_TRUE(RunUntil([&] { return panel.IsWaitingForButton(); }, 5));
            }
            Frames(20);
            EXPECT_EQ(view.Tooltip()->Text(), panel.Text()) << "the panel shows another text";
            Capture(Picture(static_cast<int>(seen.size())));
            if (hands == Hands::Mouse && tutorialGame->State == core::GameState::Fighting)
                CheckTooltipBesideText();
        }
        if (panel.IsWaitingForButton()) {
            Press(*view.Button());
            ASSERT_TRUE(RunUntil([&] { return !panel.IsButtonShown(); }, 3))
                << "the continue button did not take";
            continue;
        }
        if (tutorialGame->FloorIndex != lastFloor &&
            tutorialGame->State == core::GameState::Fighting) {
            lastFloor = tutorialGame->FloorIndex;
            ++floorsSeen;
        }
        if (HeroCanPlay()) {
            playedShop |= tutorialGame->State == core::GameState::Shopping;
            misses = Decide(*bot) ? 0 : misses + 1;
            ASSERT_LT(misses, 5) << "the game keeps ignoring the bot's play";
        } else {
            app->RunFrame();
        }
    }

    // The script's finish: the dungeon selection of a new scene, with the Caves chosen.
    ASSERT_TRUE(RunUntil(
        [&] {
            return scene->CurrentGame() != nullptr && screens->menus.GetDungeonSelect().IsActive();
        },
        15))
        << "the tutorial did not end in the dungeon selection";
    EXPECT_EQ(TheGame().DungeonId, "Dungeon/Caves");
    EXPECT_EQ(TheGame().GetTutorial(), nullptr);
    EXPECT_EQ(floorsSeen, 2);
    EXPECT_TRUE(playedShop);
    for (const std::string_view key : StepKeys(hands)) {
        if ((key == Tutorial::DamageKey && !damaged) ||
            (key == Tutorial::PromotionKey && !promoted))
            continue;
        const std::string text = goodies::GetPhrase(key);
        if (key == Tutorial::DamageKey || key == Tutorial::PromotionKey) {
            EXPECT_NE(std::find(published.begin(), published.end(), text), published.end())
                << key << " was never published";
            continue;
        }
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end())
            << key << " never showed in the panel";
    }
}

INSTANTIATE_TEST_SUITE_P(Hands, TutorialPlayTest,
                         ::testing::Values(Case{Hands::Mouse, "English", "English"},
                                           Case{Hands::Gamepad, "English", "English"},
                                           Case{Hands::Mouse, "日本語", "Japanese"}),
                         [](const auto& info) {
                             return std::string(info.param.hands == Hands::Mouse ? "Mouse"
                                                                                 : "Gamepad") +
                                    info.param.name;
                         });

}  // namespace
}  // namespace marchbrute
