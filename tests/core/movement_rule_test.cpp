/*
 * Gives movement rules lists of candidate squares and checks which ones they keep and in what
 * order. The fixture puts the hero in the middle of the 5 by 5 board, at (2, 2), which the
 * distance rule measures from. A helper turns squares into tiles for the rule and the kept tiles
 * back into squares.
 */
#include "core/movement_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/movement_rules.h"
#include "core/traits/enemy_world.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;
using Squares = std::vector<Vector2Int>;

class MovementRuleTest : public ::testing::Test {
  protected:
    MovementRuleTest() {
        world.Start({". . . . .", ". . . . .", ". . H . .", ". . . . .", ". . . . ."}, {});
    }

    // The kept tiles are copied in the order the rule returns them, so comparing the result also
    // checks that candidate order survives.
    Squares Choose(const UnitMovementRule& rule, const Squares& candidates) {
        std::vector<Tile*> tiles;
        for (const Vector2Int square : candidates)
            tiles.push_back(&world.At(square.x, square.y));
        Squares kept;
        for (const Tile* tile : rule.ChooseMoves(world.game, world.Hero(), tiles))
            kept.push_back(tile->Position());
        return kept;
    }

    fakes::EnemyWorld world;
};

TEST_F(MovementRuleTest, AvoidWallsKeepsInnerSquaresWhenThereAreAny) {
    const AvoidWalls rule("AvoidWalls");
    // A square is on the edge when x or y is 0 or 4, which drops (0, 0) and (4, 2) here.
    EXPECT_EQ(Choose(rule, {{0, 0}, {1, 1}, {4, 2}, {3, 3}}), (Squares{{1, 1}, {3, 3}}));
    EXPECT_EQ(Choose(rule, {{0, 3}, {2, 1}, {4, 4}}), (Squares{{2, 1}}));
    EXPECT_EQ(Choose(rule, {{0, 3}, {4, 0}, {2, 4}}), (Squares{{0, 3}, {4, 0}, {2, 4}}))
        << "all on the edge: all are kept, in order";
    EXPECT_TRUE(Choose(rule, {}).empty());
}

// The hero stands at (2, 2); with distance 2 the keys are |4 - squared distance|.
TEST_F(MovementRuleTest, KeepPlayerAtDistanceKeepsTheLowestKeyPresent) {
    const KeepPlayerAtDistance rule("KeepAtTwo", 2);
    EXPECT_EQ(Choose(rule, {{2, 3}, {3, 3}, {3, 4}, {4, 4}}), (Squares{{3, 4}}))
        << "keys 3, 2, 1, 4: the knight's move away wins";
    EXPECT_EQ(Choose(rule, {{1, 1}, {2, 4}, {3, 3}, {0, 2}}), (Squares{{2, 4}, {0, 2}}))
        << "two straight lines at key 0 both stay, in candidate order";
    EXPECT_EQ(Choose(rule, {{2, 1}, {1, 1}}), (Squares{{1, 1}})) << "diagonal 2 beats orthogonal 3";
    EXPECT_TRUE(Choose(rule, {}).empty());

    const KeepPlayerAtDistance close("KeepAtOne", 1);
    // With distance 1 the key is |1 - squared distance|: (4, 4) gives |1 - 8| = 7, while both
    // neighbours of the hero give 0 and stay.
    EXPECT_EQ(Choose(close, {{4, 4}, {2, 3}, {2, 1}}), (Squares{{2, 3}, {2, 1}}));
}

TEST(MovementRuleWithoutHeroTest, KeepPlayerAtDistanceKeepsEveryCandidate) {
    fakes::EnemyWorld world;
    // The world is never started here, so the hero has no square to measure from and the rule lets
    // the whole list through.
    const KeepPlayerAtDistance rule("KeepAtTwo", 2);
    std::vector<Tile*> candidates{&world.At(0, 0), &world.At(3, 1)};
    EXPECT_EQ(rule.ChooseMoves(world.game, world.Hero(), candidates), candidates)
        << "the hero has not entered the board";
}

}  // namespace
}  // namespace marchbrute::core
