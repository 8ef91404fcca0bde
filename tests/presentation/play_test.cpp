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
#include "presentation/scene_fixture.h"
#include "presentation/tile_view.h"
#include "presentation/views.h"

namespace marchbrute {
namespace {

class PlayTest : public scene_testing::SceneTest {};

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
