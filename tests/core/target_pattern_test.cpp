/*
 * Checks which squares each attack pattern covers and in what order. A pattern yields offsets from
 * the attacker, with x growing to the right and y upwards, and knows nothing of the board's edges.
 * The tests first compare the raw offsets, then add a starting square and drop what falls outside
 * the 5 by 5 board, and last let a real enemy in a corner do the same clipping.
 */
#include "core/target_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/target_patterns.h"
#include "core/traits/enemy_world.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;
using Offsets = std::vector<Vector2Int>;

// The board squares a pattern reaches from `from`, in pattern order, as an enemy telegraphs
// them.
Offsets OnBoard(const TargetPattern& pattern, Vector2Int from) {
    // Only squares with both coordinates from 0 to 4 are kept, and the survivors stay in pattern
    // order.
    Offsets squares;
    for (const Vector2Int offset : pattern.Targets()) {
        const Vector2Int square = from + offset;
        if (square.x >= 0 && square.x < 5 && square.y >= 0 && square.y < 5)
            squares.push_back(square);
    }
    return squares;
}

// The 16 squares of the outer ring of the 5 by 5 board.
std::set<Vector2Int> OuterRing() {
    // Of the 25 squares the inner 3 by 3 block falls away, which leaves 16.
    std::set<Vector2Int> ring;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            if (x == 0 || x == 4 || y == 0 || y == 4)
                ring.insert({x, y});
        }
    }
    return ring;
}

TEST(TargetPatternTest, FixedPatternsListTheirOffsetsInTheirOrder) {
    EXPECT_EQ(AllNeighbors("A").Targets(), Board::Neighbors());
    EXPECT_EQ(OrthogonalNeighbors("O").Targets(), Board::Orthogonals());
    // The ring two steps out, clockwise from the top-left corner.
    EXPECT_EQ(OneTileAway("R").Targets(), (Offsets{{-2, 2},
                                                   {-1, 2},
                                                   {0, 2},
                                                   {1, 2},
                                                   {2, 2},
                                                   {2, 1},
                                                   {2, 0},
                                                   {2, -1},
                                                   {2, -2},
                                                   {1, -2},
                                                   {0, -2},
                                                   {-1, -2},
                                                   {-2, -2},
                                                   {-2, -1},
                                                   {-2, 0},
                                                   {-2, 1}}));
    // Eight directions clockwise from the top left, and in each the far square comes before the
    // near one.
    EXPECT_EQ(Star("S").Targets(), (Offsets{{-2, 2},
                                            {-1, 1},
                                            {0, 2},
                                            {0, 1},
                                            {2, 2},
                                            {1, 1},
                                            {2, 0},
                                            {1, 0},
                                            {2, -2},
                                            {1, -1},
                                            {0, -2},
                                            {0, -1},
                                            {-2, -2},
                                            {-1, -1},
                                            {-2, 0},
                                            {-1, 0}}));
    // The 5 by 5 block without its centre and its four corners, which makes 20 offsets, ordered by
    // x and then by y.
    EXPECT_EQ(TwoRange("T").Targets(),
              (Offsets{{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {-1, -1}, {-1, 0}, {-1, 1},
                       {-1, 2},  {0, -2}, {0, -1}, {0, 1},   {0, 2},   {1, -2}, {1, -1},
                       {1, 0},   {1, 1},  {1, 2},  {2, -1},  {2, 0},   {2, 1}}));
}

TEST(TargetPatternTest, WideSquarePatternsGoColumnByColumnAndSkipWhatTheyExclude) {
    const Offsets cardinals = AllButCardinals("C").Targets();
    // Offsets run from -4 to 4 both ways, 81 in all; the row and column through the centre take
    // away 17.
    ASSERT_EQ(cardinals.size(), 64u);
    EXPECT_EQ(cardinals.front(), (Vector2Int{-4, -4}));
    EXPECT_EQ(cardinals[1], (Vector2Int{-4, -3}));
    // Four offsets, y from -4 to -1, come first in this column; y = 0 is skipped, so index 4 holds
    // y = 1.
    EXPECT_EQ(cardinals[4], (Vector2Int{-4, 1})) << "(-4, 0) is on the row";
    EXPECT_EQ(cardinals.back(), (Vector2Int{4, 4}));
    EXPECT_TRUE(std::none_of(cardinals.begin(), cardinals.end(),
                             [](Vector2Int o) { return o.x == 0 || o.y == 0; }));

    const Offsets nearest = AllButNearest("N").Targets();
    // 81 offsets less the 3 by 3 block around the attacker, its own square included.
    ASSERT_EQ(nearest.size(), 72u);
    EXPECT_TRUE(std::is_sorted(nearest.begin(), nearest.end())) << "x outer, y inner, ascending";
    EXPECT_TRUE(std::none_of(nearest.begin(), nearest.end(), [](Vector2Int o) {
        return std::abs(o.x) <= 1 && std::abs(o.y) <= 1;
    }));
}

TEST(TargetPatternTest, RookLinesRunUpRightDownLeftAndAreReadAfresh) {
    const Rook rook("Rook");
    const Offsets targets = rook.Targets();
    // Four directions of four squares each, so a new direction starts at indices 0, 4, 8 and 12.
    ASSERT_EQ(targets.size(), 16u);
    EXPECT_EQ(Offsets(targets.begin(), targets.begin() + 4),
              (Offsets{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(targets[4], (Vector2Int{1, 0}));
    EXPECT_EQ(targets[8], (Vector2Int{0, -1}));
    EXPECT_EQ(targets[15], (Vector2Int{-4, 0}));
    // A second call must give the same 16 offsets and not add to the first result.
    EXPECT_EQ(rook.Targets(), targets);
}

// Patterns seen from a square of the board, with what falls off the board dropped.
TEST(TargetPatternTest, PatternsFromASquareKeepTheirOrderAndLoseTheSquaresOffTheBoard) {
    // From the corner, five of the eight neighbours have a negative coordinate and drop out.
    EXPECT_EQ(OnBoard(AllNeighbors("A"), {0, 0}), (Offsets{{0, 1}, {1, 1}, {1, 0}}));
    // From the centre each line keeps two of its four squares, as the third step already leaves
    // the board.
    EXPECT_EQ(OnBoard(Rook("R"), {2, 2}),
              (Offsets{{2, 3}, {2, 4}, {3, 2}, {4, 2}, {2, 1}, {2, 0}, {1, 2}, {0, 2}}));

    const Offsets ring = OnBoard(OneTileAway("O"), {2, 2});
    EXPECT_EQ(ring.size(), 16u);
    // Offset (-2, 2) from (2, 2) gives (0, 4).
    EXPECT_EQ(ring.front(), (Vector2Int{0, 4})) << "clockwise from the top-left corner";
    EXPECT_EQ(std::set<Vector2Int>(ring.begin(), ring.end()), OuterRing());

    const Offsets nearest = OnBoard(AllButNearest("N"), {2, 2});
    // From the centre, everything outside the 3 by 3 block that is still on the board is the outer
    // ring.
    EXPECT_EQ(std::set<Vector2Int>(nearest.begin(), nearest.end()), OuterRing());

    const Offsets cardinals = OnBoard(AllButCardinals("C"), {2, 2});
    // 25 squares less the 9 that share a row or column with the centre.
    EXPECT_EQ(cardinals.size(), 16u);
    EXPECT_TRUE(std::none_of(cardinals.begin(), cardinals.end(),
                             [](Vector2Int s) { return s.x == 2 || s.y == 2; }));
}

// The same clipping, on the board: the enemy marks only its squares that are on it.
TEST(TargetPatternTest, AnEnemyInACornerTelegraphsOnlyItsSquaresOnTheBoard) {
    fakes::EnemyWorld world;
    EnemyType& spider = world.NewType("Spider");
    spider.AttackPattern = &world.allNeighbors;
    // Rows are written from the top down, so the last string is y = 0 and the S stands at (0, 0).
    world.Start({". . . . .", ". . . . .", ". . . . .", ". . . . H", "S . . . ."},
                {{'S', &spider}});
    Enemy& enemy = *world.EnemyAt(0, 0);
    // Telegraphing comes first, as it marks the tiles that AttackTargets is read for.
    enemy.TelegraphAttacks();

    std::vector<Vector2Int> marked;
    for (const Tile* tile : enemy.AttackTargets())
        marked.push_back(tile->Position());
    // The same three squares, in the same order, as the clipped neighbour pattern from (0, 0)
    // above.
    EXPECT_EQ(marked, (Offsets{{0, 1}, {1, 1}, {1, 0}}));
}

}  // namespace
}  // namespace marchbrute::core
