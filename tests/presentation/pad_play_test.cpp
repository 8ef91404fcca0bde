// The game played by a controller that exists only in SDL, plugged in after the game has
// started: through the menus into the caves, a card played and the turn ended, every step a
// button press or a push of the directional pad; unplugging it hands the game back to the
// mouse. The hints are pictured for each family of pad and for the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/board.h"
#include "core/card.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/input/input_system.h"
#include "engine/input/virtual_pad.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "platform/input_method.h"
#include "presentation/board_view.h"
#include "presentation/bouncy_button.h"
#include "presentation/button_glyph.h"
#include "presentation/card_view.h"
#include "presentation/scene_fixture.h"
#include "presentation/tile_view.h"

namespace marchbrute {
namespace {

using engine::VirtualPad;

class PadPlayTest : public scene_testing::SceneTest {
  protected:
    // A small window draws quickly; nothing here is judged by its pixels.
    void Configure(engine::ApplicationOptions& options) override {
        options.width = 960;
        options.height = 540;
    }
    // A press and a release, with frames for the game to see each.
    void Press(VirtualPad& pad, SDL_GameControllerButton button) {
        pad.SetButton(button, true);
        Frames(1);
        pad.SetButton(button, false);
        Frames(2);
    }
    engine::ui::Selectable* Selected() { return Canvas().Events().CurrentSelected(); }

    // Walks the selection to the node with the pad, one push at a time toward it.
    bool PadTo(VirtualPad& pad, const engine::ui::Node& target) {
        for (int pushes = 0; pushes < 16; ++pushes) {
            engine::ui::Selectable* at = Selected();
            if (at == &target)
                return true;
            if (at == nullptr) {
                Press(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the screen's first choice
                continue;
            }
            Canvas().EnsureLayout();
            const engine::Vec2 delta = target.WorldCenter() - at->WorldCenter();
            const bool across = std::abs(delta.x) > std::abs(delta.y);
            Press(pad, across ? (delta.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                             : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                              : (delta.y > 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                             : SDL_CONTROLLER_BUTTON_DPAD_DOWN));
        }
        return Selected() == &target;
    }

    // The square cursor walked to a square with the pad.
    bool CursorTo(VirtualPad& pad, const core::Tile& tile) {
        for (int pushes = 0; pushes < 12; ++pushes) {
            auto* at = dynamic_cast<presentation::TileView*>(Selected());
            const goodies::Vector2Int from = at != nullptr && at->Tile() != nullptr
                                                 ? at->Tile()->Position()
                                                 : TheGame().GetPlayer()->GetTile()->Position();
            if (at != nullptr && at->Tile() == &tile)
                return true;
            const goodies::Vector2Int to = tile.Position();
            Press(pad, to.x > from.x   ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                       : to.x < from.x ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                       : to.y > from.y ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                       : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        }
        auto* at = dynamic_cast<presentation::TileView*>(Selected());
        return at != nullptr && at->Tile() == &tile;
    }

    // Starts a run in the caves from the main menu with the pad alone.
    void StartCavesRun(VirtualPad& pad) {
        // A press before the game has opened the pad is heard by no one.
        ASSERT_TRUE(RunUntil([&] { return !app->Input().GamepadIds().empty(); }, 5));
        menus::MainMenu& main = screens->menus.GetMainMenu();
        ASSERT_TRUE(PadTo(pad, *main.NewGameButton()));
        Press(pad, SDL_CONTROLLER_BUTTON_A);
        menus::DungeonSelect& dungeons = screens->menus.GetDungeonSelect();
        ASSERT_TRUE(RunUntil([&] { return dungeons.IsActive(); }, 5));
        engine::ui::Node* next = dungeons.Find("Next");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(PadTo(pad, *next));
        Press(pad, SDL_CONTROLLER_BUTTON_A);
        ASSERT_EQ(TheGame().DungeonId, "Dungeon/Caves");
        ASSERT_TRUE(PadTo(pad, *dungeons.StartButton()));
        Press(pad, SDL_CONTROLLER_BUTTON_A);
    }

    // The gold squares of the chosen card, each checked against the rules: a lit square the
    // hero cannot play on, or a playable square left dark, is a fault of the marks.
    std::vector<const core::Tile*> GoldSquares() {
        std::vector<const core::Tile*> squares;
        presentation::CardView* shown = Views().handView->CardViewBeingShown;
        core::Player& hero = *TheGame().GetPlayer();
        for (presentation::TileView* view : Views().boardView->TileViews()) {
            const bool playable = shown != nullptr && shown->Card() != nullptr &&
                                  hero.CanPlayOn(*shown->Card(), *view->Tile()) &&
                                  !view->Tile()->IsTutorialLocked;
            EXPECT_EQ(view->IsValidMovementTarget(), playable)
                << "square (" << view->Tile()->Position().x << ", " << view->Tile()->Position().y
                << ") of "
                << (shown && shown->Card() ? shown->Card()->GetPiece().AssetName()
                                           : std::string("no card"));
            if (view->IsValidMovementTarget())
                squares.push_back(view->Tile());
        }
        return squares;
    }

    // One play of the hero's by the pad: every card is looked at with the right shoulder, the
    // best one is chosen again by stepping back with the left shoulder, the cursor walks to its
    // best square and the south button plays it. With nothing worth playing, north and south
    // end the turn. `score` rates a square (higher is better); none rated above `floor` is
    // played.
    void PadTurnStep(VirtualPad& pad, const std::function<int(const core::Tile&)>& score) {
        presentation::HandView& hand = *Views().handView;
        Press(pad, SDL_CONTROLLER_BUTTON_B);  // nothing chosen, the cursor back on the hero
        ASSERT_EQ(hand.CardViewBeingShown, nullptr);
        const std::size_t cards = hand.CardViews().size();
        std::size_t bestCard = cards;
        const core::Tile* best = nullptr;
        int bestScore = std::numeric_limits<int>::min();
        for (std::size_t card = 0; card < cards; ++card) {
            Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            ASSERT_EQ(hand.CardViewBeingShown, hand.CardViews()[card]);
            for (const core::Tile* square : GoldSquares())
                if (const int rating = score(*square); rating > bestScore) {
                    bestScore = rating;
                    best = square;
                    bestCard = card;
                }
        }
        if (best == nullptr) {
            Press(pad, SDL_CONTROLLER_BUTTON_Y);
            ASSERT_EQ(Selected(), Views().endTurnButton);
            Press(pad, SDL_CONTROLLER_BUTTON_A);
            return;
        }
        for (std::size_t back = cards - 1; back > bestCard; --back)
            Press(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        ASSERT_EQ(hand.CardViewBeingShown, hand.CardViews()[bestCard]);
        const std::vector<const core::Tile*> again = GoldSquares();
        ASSERT_NE(std::find(again.begin(), again.end(), best), again.end())
            << "the card chosen again lights the square it lit before";
        ASSERT_TRUE(CursorTo(pad, *best));
        const core::Tile* from = TheGame().GetPlayer()->GetTile();
        const std::size_t hadCards = TheGame().GetPlayer()->Hand.size();
        const core::GameState state = TheGame().State;
        const bool attack = best->GetUnit() != nullptr;
        Press(pad, SDL_CONTROLLER_BUTTON_A);
        EXPECT_TRUE(attack || RunUntil(
                                  [&] {
                                      core::Player& hero = *TheGame().GetPlayer();
                                      return hero.GetTile() != from ||
                                             hero.Hand.size() != hadCards ||
                                             TheGame().State != state;
                                  },
                                  3))
            << "the pad's play changed nothing";
    }

    // Plays with the pad until `done` holds, waiting out the enemies' turns and the floors'
    // changes between plays. False when it never came.
    bool PlayByPadUntil(VirtualPad& pad, const std::function<bool()>& done,
                        const std::function<int(const core::Tile&)>& score, int plays = 200) {
        for (int play = 0; play < plays; ++play) {
            if (!RunUntil([&] { return done() || HeroWaitsForPlay(); }, 30))
                return false;
            if (done())
                return true;
            Frames(10);  // the marks and cards settle
            PadTurnStep(pad, score);
            if (::testing::Test::HasFatalFailure())
                return false;
        }
        return done();
    }

    static int Distance(const core::Tile& a, const core::Tile& b) {
        return std::max(std::abs(a.Position().x - b.Position().x),
                        std::abs(a.Position().y - b.Position().y));
    }

    bool HeroWaitsForPlay() {
        Game* game = scene->CurrentGame();
        core::Player* hero = game ? game->GetPlayer() : nullptr;
        return hero && hero->IsAcceptingInput() && !game->IsProcessingMidTurnTriggers &&
               !Views().handView->CardViews().empty() &&
               Views().handView->CardViews().size() == hero->Hand.size() &&
               (game->State == core::GameState::Fighting ||
                game->State == core::GameState::Shopping);
    }
};

TEST_F(PadPlayTest, APadPluggedInLaterPlaysAndUnpluggingItHandsBackToThePointer) {
    ASSERT_NE(screens, nullptr);
    menus::MainMenu& main = screens->menus.GetMainMenu();
    ASSERT_TRUE(RunUntil([&] { return main.IsActive(); }, 5));
    // Nothing here needs to be watched at the game's own pace.
    app->SetVSyncCount(0);
    app->SetTargetFrameRate(1000);
    app->SetBackgroundThrottle(false);
    app->Clock().SetTimeScale(12);

    // A window without a window manager never has the focus, and SDL keeps a pad's presses from
    // windows without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualPad pad(VirtualPad::Xbox);
    ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
    Frames(3);
    ASSERT_EQ(app->Input().GamepadIds().size(), 1u) << "the pad plugged in after start-up";
    ASSERT_TRUE(PadTo(pad, *main.NewGameButton()));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the pad took over from the mouse";
    StartCavesRun(pad);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([&] { return HeroWaitsForPlay(); })) << "the run never started";
    Frames(30);

    // The first card with a gold square, chosen with the shoulder, walked to with the
    // directional pad and played with the south button.
    presentation::HandView& hand = *Views().handView;
    const core::Tile* from = TheGame().GetPlayer()->GetTile();
    const core::Tile* target = nullptr;
    for (std::size_t card = 0; card < hand.CardViews().size() && target == nullptr; ++card) {
        Press(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        Frames(12);
        for (presentation::TileView* tile : Views().boardView->TileViews())
            if (tile->IsValidMovementTarget())
                target = tile->Tile();
    }
    ASSERT_NE(target, nullptr) << "no card of the hand had a gold square";
    ASSERT_TRUE(CursorTo(pad, *target));
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil(
        [&] { return TheGame().GetPlayer()->GetTile() != from || hand.CardViews().size() < 3; }, 5))
        << "the pad's play changed nothing";

    // The pad ends the turn: north selects the button, south presses it.
    ASSERT_TRUE(RunUntil([&] { return HeroWaitsForPlay(); }, 10));
    Press(pad, SDL_CONTROLLER_BUTTON_Y);
    ASSERT_EQ(Selected(), Views().endTurnButton);
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(TheGame().GetPlayer()->IsAcceptingInput()) << "the turn ended";

    // Unplugged, the pad hands the game back to the pointer.
    pad.Unplug();
    Frames(3);
    EXPECT_TRUE(app->Input().GamepadIds().empty());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(TheGame().InputMethods()->Method(), InputMethod::Pointer);
}

// A whole run by the pad alone, as a player holding only a controller plays it: from the main
// menu into the caves, the first floor won, the shop left by the stairs, the second floor lost
// on purpose, and from the verdict back to the main menu. Every step is a button press or a
// push of the directional pad.
TEST_F(PadPlayTest, AFloorTheShopAndTheVerdictArePlayedByThePadAlone) {
    menus::MainMenu& main = screens->menus.GetMainMenu();
    ASSERT_TRUE(RunUntil([&] { return main.IsActive(); }, 5));
    app->SetVSyncCount(0);
    app->SetTargetFrameRate(1000);
    app->SetBackgroundThrottle(false);
    app->Clock().SetTimeScale(20);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualPad pad(VirtualPad::Xbox);
    ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
    Frames(3);
    // The same floors every time: a fresh run's floors may be ones this simple play loses.
    TheGame().RunSeedChoice = "1";
    StartCavesRun(pad);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RunUntil([&] { return HeroWaitsForPlay(); })) << "the run never started";
    ASSERT_EQ(TheGame().CurrentRunSeed(), "1");

    // The first floor: attack what can be attacked, else close in, keeping off the threats.
    const auto enemiesNear = [&](const core::Tile& square) {
        int near = 0;
        for (const auto& tile : TheGame().GetBoard().Tiles())
            if (core::Unit* unit = tile->GetUnit(); unit && unit != TheGame().GetPlayer())
                near -= Distance(*tile, square);
        return near;
    };
    const auto fight = [&](const core::Tile& square) {
        const bool attack = square.GetUnit() != nullptr;
        return (attack ? 1000 : 0) - 30 * square.Damage() + enemiesNear(square);
    };
    ASSERT_TRUE(PlayByPadUntil(
        pad, [&] { return TheGame().State == core::GameState::Shopping; }, fight))
        << "the pad did not win the first floor";

    // The shop: walk to the stairs.
    const auto toStairs = [&](const core::Tile& square) {
        return -10 * Distance(square, TheGame().GetBoard().FloorExitTile()) -
               (square.GetUnit() != nullptr ? 1 : 0);
    };
    ASSERT_TRUE(PlayByPadUntil(
        pad,
        [&] { return TheGame().State == core::GameState::Fighting && TheGame().FloorIndex == 1; },
        toStairs))
        << "the pad did not leave the shop";

    // The second floor, lost on purpose: into the threatened squares, never onto an enemy.
    menus::GameOverScreen& verdict = screens->menus.GetGameOverScreen();
    const auto perish = [&](const core::Tile& square) {
        if (square.GetUnit() != nullptr)
            return std::numeric_limits<int>::min() + 1;
        return 100 * square.Damage() + enemiesNear(square);
    };
    ASSERT_TRUE(PlayByPadUntil(
        pad, [&] { return verdict.IsActive(); }, perish))
        << "the run was never lost";
    EXPECT_EQ(Selected(), verdict.BoardBackButton()) << "the pad lands on the verdict's choice";

    // From the verdict to the main menu, and the pad is still the one in use there.
    engine::ui::Node* toMenu = verdict.Find("MainMenuButton");
    ASSERT_NE(toMenu, nullptr);
    ASSERT_TRUE(PadTo(pad, *toMenu));
    Press(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil(
        [&] { return scene->CurrentGame() != nullptr && screens->menus.GetMainMenu().IsActive(); },
        10))
        << "the verdict's main-menu control did not lead there";
    Frames(3);
    EXPECT_EQ(Selected(), screens->menus.GetMainMenu().NewGameButton());
}

}  // namespace
}  // namespace marchbrute

namespace marchbrute {
namespace {

// The hints of the game screen as each family of pad labels them, and as the keyboard does:
// pictures for whoever looks, and the glyphs checked on the screen itself.
TEST_F(PadPlayTest, TheHintsFollowThePadInUseAndTheKeyboard) {
    menus::MainMenu& main = screens->menus.GetMainMenu();
    ASSERT_TRUE(RunUntil([&] { return main.IsActive(); }, 5));
    app->SetBackgroundThrottle(false);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualPad xbox(VirtualPad::Xbox);
    ASSERT_TRUE(PadTo(xbox, *main.NewGameButton()));
    Press(xbox, SDL_CONTROLLER_BUTTON_A);
    menus::DungeonSelect& dungeons = screens->menus.GetDungeonSelect();
    ASSERT_TRUE(RunUntil([&] { return dungeons.IsActive(); }, 5));
    ASSERT_TRUE(PadTo(xbox, *dungeons.Find("Next")));
    Press(xbox, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(PadTo(xbox, *dungeons.StartButton()));
    Press(xbox, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(RunUntil([&] { return HeroWaitsForPlay(); }));
    Frames(40);

    presentation::ButtonGlyph& endTurn = *Views().endTurnHint;
    presentation::ButtonGlyph& shoulder = *Views().handView->ShoulderGlyph(true);
    const auto look = [&](VirtualPad& pad, const char* picture) {
        Press(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK);  // this pad is now the one in use
        Frames(20);
        SDL_FreeSurface(Capture(picture));
    };
    look(xbox, "hints_xbox.png");
    EXPECT_EQ(endTurn.Look().text, "Y");
    EXPECT_EQ(shoulder.Look().text, "RB");
    VirtualPad playStation(VirtualPad::PlayStation);
    look(playStation, "hints_playstation.png");
    EXPECT_EQ(endTurn.Look().symbol, "ui/glyph-triangle");
    EXPECT_EQ(shoulder.Look().text, "R1");
    VirtualPad nintendo(VirtualPad::Nintendo);
    look(nintendo, "hints_nintendo.png");
    EXPECT_EQ(endTurn.Look().text, "X");
    EXPECT_EQ(shoulder.Look().text, "R");

    // The mouse moves: the keys' hints.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(app->Window());
    motion.motion.x = 10;
    motion.motion.y = 10;
    motion.motion.xrel = 4;
    SDL_PushEvent(&motion);
    Frames(20);
    SDL_FreeSurface(Capture("hints_keyboard.png"));
    EXPECT_EQ(endTurn.Look(), presentation::KeyGlyph("SPACE"));
    EXPECT_FALSE(shoulder.IsActiveSelf());
}

}  // namespace
}  // namespace marchbrute
