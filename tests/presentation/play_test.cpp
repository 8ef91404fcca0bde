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
#include <optional>
#include <string>

#include "app/game_scene.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "game/game.h"
#include "game/scene_host.h"
#include "game/settings.h"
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

// The animation speed, timed through the real scene: the enemies' turn waits for their views
// (moves, hits landing, deaths), so the views' tweens must follow the speed as the rules' waits
// do. Every frame counts a fixed step of game time, so the figures depend on the frames alone.
class AnimationSpeedTest : public scene_testing::SceneTest {
  protected:
    static constexpr double frameStep = 1.0 / 30;

    // Game time from the click on End turn to the hero's next hand, the first turn of the run.
    // The rest (menus, reloads, the floor start) runs at the fixture's faster clock.
    double EnemyTurnSeconds() {
        EXPECT_TRUE(RunUntil([&] { return HeroCanPlay(); })) << "the hero never got to play";
        const double fast = app->Clock().TimeScale();
        app->Clock().SetTimeScale(1);
        const double start = app->Clock().Now();
        Click(*Views().endTurnButton);
        core::Player& hero = *TheGame().GetPlayer();
        EXPECT_TRUE(RunUntil([&] { return !hero.IsAcceptingInput(); }, 5)) << "no enemy turn";
        EXPECT_TRUE(RunUntil([&] { return HeroCanPlay(); })) << "the enemy turn never ended";
        const double seconds = app->Clock().Now() - start;
        app->Clock().SetTimeScale(fast);
        return seconds;
    }
    // The run again, through the dungeon restart a player would use, at the given speed (none:
    // the profile never chose one).
    double EnemyTurnSecondsAt(std::optional<AnimationSpeed> speed) {
        if (speed)
            TheGame().GetSettings().SetAnimationSpeed(*speed);
        const int loads = scene->Host().LoadCount();
        TheGame().FadeAndRestartDungeon(0);
        EXPECT_TRUE(RunUntil([&] { return scene->Host().LoadCount() > loads; })) << "no restart";
        EXPECT_EQ(TheGame().GetSettings().GetAnimationSpeed(), speed.value_or(AnimationSpeed::X1))
            << "kept over the reload";
        return EnemyTurnSeconds();
    }
};

TEST_F(AnimationSpeedTest, TheSpeedScalesTheEnemyTurnAndOneXKeepsItsTimings) {
    app->SetFrameStep(frameStep);
    app->Clock().SetTimeScale(8);
    menus::MainMenu& main = screens->menus.GetMainMenu();
    ASSERT_TRUE(RunUntil([&] { return main.IsActive(); }, 5)) << "the main menu never came up";
    Click(*main.NewGameButton());
    menus::DungeonSelect& dungeons = screens->menus.GetDungeonSelect();
    ASSERT_TRUE(RunUntil([&] { return dungeons.IsActive(); }, 5)) << "no dungeon selection";
    Click(*dungeons.Find("Next"));
    ASSERT_EQ(TheGame().DungeonId, "Dungeon/Caves");
    // One seed for every run (a restart plays it again), so each plays the same enemy turn.
    TheGame().RunSeedChoice = "speed";
    Click(*dungeons.StartButton());
    ASSERT_TRUE(RunUntil([&] { return HeroCanPlay(); })) << "the hero never got to play";

    const double today = EnemyTurnSecondsAt(std::nullopt);
    ASSERT_GT(today, 2.0) << "the enemies' turn is paced in seconds";
    // Within a frame: a wait of the views, polled once a frame, can end a frame apart from one
    // run to the next.
    EXPECT_NEAR(EnemyTurnSecondsAt(AnimationSpeed::X1), today, frameStep + 1e-9)
        << "a profile that never chose a speed plays at 1x";
    const double x3 = EnemyTurnSecondsAt(AnimationSpeed::X3);
    const double instant = EnemyTurnSecondsAt(AnimationSpeed::Instant);

    // The turn is a part that follows the speed (the rules' waits, the views' tweens) and a few
    // frames that do not (the click, views polled once a frame until they are done): 1x and 3x
    // give both parts, which must then predict the instant turn.
    const double scaled = 1.5 * (today - x3);
    const double frames = today - scaled;
    EXPECT_GT(scaled, 0.8 * today) << "most of the turn follows the speed";
    EXPECT_LT(frames, 16 * frameStep);
    EXPECT_NEAR(instant, scaled / AnimationSpeedScale(AnimationSpeed::Instant) + frames,
                2 * frameStep);
}

}  // namespace
}  // namespace marchbrute
