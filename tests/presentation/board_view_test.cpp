// The board on screen: its squares and rows after binding, the gamepad cursor, the card
// previews that light up in a wave, and the figures of enemies that come and go.
#include "presentation/board_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "presentation/colors.h"
#include "presentation/enemy_view.h"
#include "presentation/tile_view.h"
#include "presentation/views_fixture.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

using goodies::Vector2Int;
using views_testing::ViewsWorld;

// Every test starts from a run whose first hand has been dealt, so the board is already bound, the
// hero stands on a square and there are cards to preview. The tests then call the board view
// directly or raise the game's events, let time pass with RunFor where an animation has to finish,
// and read the result from the canvas's selection or from the views themselves.
class BoardViewTest : public ::testing::Test {
  protected:
    BoardViewTest() {
        world.StartNewRun();
        // GoogleTest's fatal assertions can't be used in a constructor. A failed deal is therefore
        // recorded here, but the test body still runs.
        EXPECT_TRUE(world.RunUntilHandIsDealt());
    }
    // Gives null both when nothing is selected and when the selection is something other than a
    // square.
    TileView* Selected() {
        return dynamic_cast<TileView*>(world.canvas.Events().CurrentSelected());
    }
    // {-1, -1} lies off the board, so a missing selection fails the comparison instead of
    // dereferencing null.
    Vector2Int SelectedSquare() {
        TileView* view = Selected();
        return view != nullptr ? view->Tile()->Position() : Vector2Int{-1, -1};
    }

    ViewsWorld world;
};

TEST_F(BoardViewTest, SquaresPairUpInTheBoardsOrderAndLowerRowsDrawInFront) {
    BoardView& board = world.Board();
    const auto& tiles = world.CurrentGame().GetBoard().Tiles();
    ASSERT_EQ(board.TileViews().size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(board.TileViews()[i]->Tile(), tiles[i].get());
        EXPECT_EQ(board.ViewOf(*tiles[i]), board.TileViews()[i]);
    }
    // With five squares to a column, index 7 is 1 * 5 + 2: the second coordinate runs fastest.
    EXPECT_EQ(board.TileViews()[7]->Name(), "Tile (1, 2)");
    ASSERT_EQ(board.UnitRows.size(), 5u);
    // Stops at row 3 because each row is compared with the one above it, and row 4 has none.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(board.UnitRows[static_cast<std::size_t>(y)]->Name(),
                  "Row (" + std::to_string(y) + ")");
        EXPECT_GT(board.UnitRows[static_cast<std::size_t>(y)]->SiblingIndex(),
                  board.UnitRows[static_cast<std::size_t>(y + 1)]->SiblingIndex())
            << "row " << y << " is drawn over the row behind it";
    }
    // The squares' places: one pitch apart, the board's centre in the middle.
    EXPECT_EQ(board.TilePosition(Vector2Int{2, 2}), engine::Vec2(0, 0));
    // Two columns left of the centre and two rows above it: (0 - 2, 4 - 2) pitches.
    EXPECT_EQ(board.TilePosition(Vector2Int{0, 4}),
              engine::Vec2(-2 * BoardView::TilePitch, 2 * BoardView::TilePitch));
}

TEST_F(BoardViewTest, ABoardWithTheWrongNumberOfSquaresIsReported) {
    // The capture has to exist before Bind, which is where the mismatch gets logged.
    views_testing::LogCapture log;
    // 4 by 5 gives 20 squares against the game's 25.
    auto* narrow = world.canvas.Root().AddChild<BoardView>(world.resources.Sprites(), 4, 5);
    narrow->Bind(world.CurrentGame(), *world.views);
    EXPECT_TRUE(log.Contains("Tile count mismatch"));
}

TEST(BoardCursorTest, TheStickPicksOneOfEightSectors) {
    struct Case {
        float degrees;  // from straight up, clockwise
        Vector2Int step;
    };
    // Half of a 45 degree sector. The sectors are centred on multiples of 45, so they meet at
    // 22.5, 67.5 and so on. The cases sit on either side of those borders: 67 is still diagonal,
    // 68 is already a push to the right.
    constexpr float pi8 = 22.5f;
    const std::vector<Case> cases{
        {0, {0, 1}},    {pi8, {0, 1}},       {pi8 + 0.5f, {1, 1}}, {67.0f, {1, 1}}, {68.0f, {1, 0}},
        {90, {1, 0}},   {135, {1, -1}},      {180, {0, -1}},       {-pi8, {0, 1}},  {-45, {-1, 1}},
        {-90, {-1, 0}}, {-157.0f, {-1, -1}}, {-158.0f, {0, -1}},
    };
    for (const Case& c : cases) {
        // The angle runs clockwise from straight up, so x takes the sine and y the cosine: 90
        // degrees gives (1, 0).
        const float radians = c.degrees * 3.14159265f / 180.0f;
        const goodies::Vector2 stick{std::sin(radians), std::cos(radians)};
        EXPECT_EQ(BoardView::CursorStep(stick), c.step) << c.degrees << " degrees";
    }
    // Exactly pi/8 as the game states it is still a vertical push.
    EXPECT_EQ(BoardView::CursorStep({std::sin(0.3926991f), std::cos(0.3926991f)}),
              (Vector2Int{0, 1}));
}

TEST_F(BoardViewTest, AHeldStickStepsAtOnceAfterAPauseThenSteadily) {
    BoardView& board = world.Board();
    // The steps are counted from the hero's square, so the hero must stand with at least three
    // rows above it.
    const Vector2Int hero = world.Hero().GetTile()->Position();
    const goodies::Vector2 up{0, 1};
    board.UpdateCursor(up, 0.016f);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 1})) << "the first push moves at once";
    board.UpdateCursor(up, 0.15f);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 1}));
    // 0.15 + 0.06 = 0.21 s since the first step, just past the 0.2 s pause.
    board.UpdateCursor(up, 0.06f);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 2})) << "the second after 0.2 s";
    board.UpdateCursor(up, 0.1f);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 3})) << "then every 0.1 s";
    EXPECT_TRUE(Selected()->IsFocused());
}

TEST_F(BoardViewTest, AgainstTheEdgeTheCursorRetriesEveryPauseAndAFreshPushMovesAtOnce) {
    BoardView& board = world.Board();
    world.canvas.Events().SetSelected(&world.TileAt(4, 1), engine::ui::SelectionCause::Navigation);
    const goodies::Vector2 right{1, 0};
    board.UpdateCursor(right, 0.016f);
    EXPECT_EQ(SelectedSquare(), (Vector2Int{4, 1})) << "nothing lies right of the last column";
    // A centred stick ends the wait left by the failed push, which is why the next push moves
    // without a pause.
    board.UpdateCursor({0, 0}, 0.016f);
    board.UpdateCursor({0, -1}, 0.016f);
    EXPECT_EQ(SelectedSquare(), (Vector2Int{4, 0})) << "released and pushed again, it moves";
    // 0.19 + 0.02 = 0.21 s, so a repeat falls due here. Row 0 is the bottom, so the cursor stays,
    // and the wait starts again at the full 0.2 s, not the shorter repeat of 0.1 s.
    board.UpdateCursor({0, -1}, 0.19f);
    board.UpdateCursor({0, -1}, 0.02f);
    EXPECT_EQ(SelectedSquare(), (Vector2Int{4, 0}));
    // Turning the stick without letting go is no fresh push. The cursor could move left, but still
    // waits out the pause.
    board.UpdateCursor({-1, 0}, 0.19f);
    EXPECT_EQ(SelectedSquare(), (Vector2Int{4, 0})) << "the edge's retry waits its 0.2 s";
    board.UpdateCursor({-1, 0}, 0.02f);
    EXPECT_EQ(SelectedSquare(), (Vector2Int{3, 0}));
}

TEST_F(BoardViewTest, PreviewsLightUpNearestFirstAndOnlyGoldSquaresCanBePlayed) {
    BoardView& board = world.Board();
    const core::Card& card = *world.Hero().Hand.front();
    const TileViewGroups groups = board.PreviewPlayerMoves(card);
    ASSERT_GE(groups.size(), 1u);
    const Vector2Int hero = world.Hero().GetTile()->Position();
    // Starting from 0 also rules out the hero's own square, since the first group must lie farther
    // away than that.
    int previous = 0;
    for (const auto& group : groups) {
        ASSERT_FALSE(group.empty());
        // Chebyshev distance is the larger of the column and row differences, so a square two
        // across and one up is at distance 2. The group's first square stands for the group, and
        // the loop below holds the others to it.
        const int distance =
            goodies::VectorExtensions::ChebyshevDistanceTo(hero, group.front()->Tile()->Position());
        EXPECT_GT(distance, previous) << "groups come nearest first";
        previous = distance;
        for (TileView* view : group) {
            EXPECT_EQ(
                goodies::VectorExtensions::ChebyshevDistanceTo(hero, view->Tile()->Position()),
                distance);
            EXPECT_FALSE(view->IsValidMovementTarget()) << "a white mark is not a target";
        }
    }
    // The marks light up over time, so their colour is read only once the nearest one has had time
    // to reach it.
    world.RunFor(0.5);
    EXPECT_TRUE(views_testing::ColorIs(groups.front().front()->MovementTelegraph()->GetColor(),
                                       Colors::White));
    board.HidePlayerMoves(groups);

    const TileViewGroups targets = board.ShowPlayerMoves(card);
    for (const auto& group : targets)
        for (TileView* view : group)
            EXPECT_TRUE(view->IsValidMovementTarget());
    world.RunFor(0.5);
    EXPECT_TRUE(views_testing::ColorIs(targets.front().front()->MovementTelegraph()->GetColor(),
                                       Colors::Gold));
    board.HidePlayerMoves(targets);
    EXPECT_FALSE(targets.front().front()->IsValidMovementTarget()) << "hidden marks stop at once";
    // Hiding has two stages: the square stops being a target immediately, while its mark stays
    // active until it has faded.
    world.RunFor(0.3);
    EXPECT_FALSE(targets.front().front()->MovementTelegraph()->IsActiveSelf());
}

TEST_F(BoardViewTest, AnEnemysFigurePopsInAndGoesBackToItsPoolTwoSecondsAfterItsDeath) {
    BoardView& board = world.Board();
    core::EnemyType ghost{"Ghost"};
    core::Tile& tile = world.CurrentGame().GetBoard().At(0, 1);
    core::Enemy& enemy =
        world.CurrentGame().GetEnemyManager().SpawnEnemy(ghost, tile, nullptr, nullptr);
    auto* view = dynamic_cast<EnemyView*>(board.ViewOf(enemy));
    ASSERT_NE(view, nullptr);
    // The square is (0, 1), and a figure hangs under the row given by the second coordinate, which
    // decides what it is drawn over.
    EXPECT_EQ(view->Parent(), board.UnitRows[1]);
    EXPECT_EQ(view->LocalPosition(), board.TilePosition(tile));
    world.RunFor(0.6);
    EXPECT_NEAR(view->Scale().x, 1.0f, 1e-4f);

    // Counted before the death, so that the final + 1 can only come from this figure's return.
    const std::size_t idle = board.EnemyViewPool.IdleCount();
    enemy.GetDamaged({0, 1});
    // Once deaths are processed the board no longer maps the enemy to a figure, though the figure
    // itself plays on. The pointer taken earlier stays usable because the pool keeps the figure.
    world.CurrentGame().GetEnemyManager().ProcessDeaths();
    EXPECT_EQ(board.ViewOf(enemy), nullptr);
    // 1.9 s and then 0.2 s more put one check on each side of the two second mark.
    world.RunFor(1.9);
    EXPECT_TRUE(view->IsActiveSelf()) << "the death is still playing";
    world.RunFor(0.2);
    EXPECT_FALSE(view->IsActiveSelf());
    EXPECT_EQ(board.EnemyViewPool.IdleCount(), idle + 1);
}

TEST_F(BoardViewTest, TheVictoryFloorsPortalStandsOnTheExitSquareUntilTheFloorIsLeft) {
    BoardView& board = world.Board();
    Game& game = world.CurrentGame();
    EXPECT_FALSE(board.Portal()->IsActiveSelf()) << "no portal on a fighting floor";
    // Raising the event directly lets the board react to it without a whole run being won first.
    fakes::RaiseAsOwner(game.SpawnedVictoryFloor);
    // Long enough for the portal to fade in fully, hence the alpha of 1 below.
    world.RunFor(1.1);
    ASSERT_TRUE(board.Portal()->IsActiveSelf());
    EXPECT_NEAR(board.Portal()->Alpha(), 1.0f, 1e-4f);
    const auto exit = board.TilePosition(game.GetBoard().RunExitTile());
    EXPECT_NEAR(board.Portal()->LocalPosition().x, exit.x, 1e-3f);
    EXPECT_NEAR(board.Portal()->LocalPosition().y, exit.y, 1e-3f);
    fakes::RaiseAsOwner(game.FinishedShopping);
    world.RunFor(1.1);
    EXPECT_FALSE(board.Portal()->IsActiveSelf()) << "taking the stairs leaves the portal behind";
}

}  // namespace
}  // namespace marchbrute::presentation
