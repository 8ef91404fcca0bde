/*
 * Checks which squares a piece offers from a given start, in which order, and how much of the
 * board is read to find them. Most cases are data: a list of moves, a picture of the board and the
 * expected targets, all run through one parameterised test. The remaining tests look at the lazy
 * side, where a sequence reads the board only while it is walked, and at ghost moves, which
 * replace a piece's moves with single steps to every offset. Targets come out move by move in the
 * order the piece lists them, and along a ray from near to far.
 */
#include "core/piece.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>

#include "core/tile.h"
#include "support/board_picture.h"

namespace goodies {
// Squares print as (x, y) in failure messages.
void PrintTo(const Vector2Int& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
}  // namespace goodies

namespace marchbrute::core {
namespace {

using fakes::BoardPicture;
using goodies::Vector2Int;

// Checked at compile time, because the tests hand the sequence to standard range algorithms and a
// change to its iterator could break that.
static_assert(std::ranges::input_range<PieceMoveSequence>);
static_assert(std::ranges::view<PieceMoveSequence>);

// A single step that may both move and attack. The move sets below start from this or from a ray
// and take one ability away where needed.
constexpr PieceMove Step(Vector2Int d) {
    return {.isAttack = true, .isMove = true, .isRepeatable = false, .direction = d};
}
// The same as a step, but repeated in its direction until something on the board or the edge ends
// it.
constexpr PieceMove Ray(Vector2Int d) {
    return {.isAttack = true, .isMove = true, .isRepeatable = true, .direction = d};
}
// The move is taken by value, so the flag is cleared on a copy and the argument can be reused.
constexpr PieceMove MoveOnly(PieceMove m) {
    m.isAttack = false;
    return m;
}
constexpr PieceMove AttackOnly(PieceMove m) {
    m.isMove = false;
    return m;
}

Piece MakePiece(std::vector<PieceMove> moves) {
    Piece piece("Test");
    piece.moves = std::move(moves);
    return piece;
}

// The order of the directions is part of what is tested, since expected targets are listed per
// direction: up, right, down, left.
const std::vector<PieceMove> RookMoves{Ray({0, 1}), Ray({1, 0}), Ray({0, -1}), Ray({-1, 0})};
const std::vector<PieceMove> PawnMoves{MoveOnly(Step({0, 1})), AttackOnly(Step({1, 1})),
                                       AttackOnly(Step({-1, 1}))};
// The jumps go clockwise from up and right, so from (1, 0) the first is (2, 2) and the last is (0,
// 2). Those in between that leave the board are skipped without ending the walk.
const std::vector<PieceMove> KnightMoves{Step({1, 2}),  Step({2, 1}),   Step({2, -1}),
                                         Step({1, -2}), Step({-1, -2}), Step({-2, -1}),
                                         Step({-2, 1}), Step({-1, 2})};
const std::vector<PieceMove> KingMoves{Step({0, 1}),  Step({1, 1}),   Step({1, 0}),  Step({1, -1}),
                                       Step({0, -1}), Step({-1, -1}), Step({-1, 0}), Step({-1, 1})};

struct GenerationCase {
    std::string name;
    std::vector<PieceMove> moves;
    // Rows are written top first, so the last string is y = 0. As the cases use them, H is the
    // hero, E and e are a vulnerable and an immune enemy, W and w a ward that can and cannot be
    // hit, and S and s a shop item that is and is not affordable.
    std::vector<std::string_view> picture;
    // The targets in the order they must come out.
    std::vector<Vector2Int> expected;
};

// Lets a failing case print as its name. Without it, the test library has no readable form for the
// struct.
std::ostream& operator<<(std::ostream& out, const GenerationCase& c) {
    return out << c.name;
}

class PossibleMovesTest : public ::testing::TestWithParam<GenerationCase> {};

// For a rook at (0, 0) with w at (0, 2) and e at (1, 0), the ray up offers (0, 1), passes over the
// ward without offering it, and goes on to (0, 3) and (0, 4). The ray to the right meets the
// immune enemy at once and offers nothing, and the other two leave the board. A vulnerable enemy
// would be offered and end its ray, while a vulnerable ward is offered and the ray continues
// behind it.
TEST_P(PossibleMovesTest, OffersTheExpectedSquaresInOrder) {
    const auto& c = GetParam();
    BoardPicture board(c.picture);
    const auto piece = MakePiece(c.moves);
    const auto targets = piece.PossibleMoves(board.Board(), board.Hero()).ToVector();
    // Vectors are compared element by element, so a wrong order or a repeated square fails as
    // well. Both boards are drawn because coordinates alone are hard to read.
    EXPECT_EQ(targets, c.expected) << "expected the targets\n"
                                   << board.Draw(c.expected) << "but the piece offered\n"
                                   << board.Draw(targets);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Generation, PossibleMovesTest,
    ::testing::Values(
        GenerationCase{"RookFromTheCornerOfAnEmptyBoard",
                       RookMoves,
                       {".....",
                        ".....",
                        ".....",
                        ".....",
                        "H...."},
                       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        GenerationCase{"RookRayEndsOnAVulnerableEnemy",
                       RookMoves,
                       {".....",
                        ".....",
                        "E....",
                        ".....",
                        "H...."},
                       {{0, 1}, {0, 2}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        GenerationCase{"RookRayEndsBeforeAnImmuneEnemy",
                       RookMoves,
                       {".....",
                        ".....",
                        "e....",
                        ".....",
                        "H...."},
                       {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        GenerationCase{"RookRayGoesOnPastAWard",
                       RookMoves,
                       {".....",
                        ".....",
                        "W....",
                        ".....",
                        "H...e"},
                       {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {2, 0}, {3, 0}}},
        GenerationCase{"RookRayPassesAnInvulnerableWardWithoutOfferingIt",
                       RookMoves,
                       {".....",
                        ".....",
                        "w....",
                        ".....",
                        "He..."},
                       {{0, 1}, {0, 3}, {0, 4}}},
        GenerationCase{"PawnStepsAheadOntoAnEmptySquare",
                       PawnMoves,
                       {".....",
                        ".....",
                        ".....",
                        ".e.E.",
                        "..H.."},
                       {{2, 1}, {3, 1}}},
        GenerationCase{"PawnCannotStepIntoAnEnemy",
                       PawnMoves,
                       {".....",
                        ".....",
                        ".....",
                        ".EE..",
                        "..H.."},
                       {{1, 1}}},
        GenerationCase{"PawnStepsOntoAWardAhead",
                       PawnMoves,
                       {".....",
                        ".....",
                        ".....",
                        "..W..",
                        "..H.."},
                       {{2, 1}}},
        GenerationCase{"PawnOnTheTopRowHasNothingAhead",
                       PawnMoves,
                       {"..H..",
                        ".....",
                        ".....",
                        ".....",
                        "....."},
                       {}},
        GenerationCase{"KnightSkipsJumpsOffTheBoardAndGoesOn",
                       KnightMoves,
                       {".....",
                        ".....",
                        ".....",
                        ".....",
                        ".H..."},
                       {{2, 2}, {3, 1}, {0, 2}}},
        GenerationCase{"KnightJumpsOverUnitsAndCapturesOnlyVulnerableOnes",
                       KnightMoves,
                       {".....",
                        ".....",
                        "Ee...",
                        "ee...",
                        "H...."},
                       {{2, 1}}},
        GenerationCase{
            "EveryTargetBlocked", KingMoves, {".....",
                                              ".....",
                                              ".....",
                                              "ees..",
                                              "He..."}, {}},
        GenerationCase{"AttackingMovesOfferAffordableShopItemsOnly",
                       KingMoves,
                       {".....",
                        ".....",
                        ".....",
                        "Ss...",
                        "H...."},
                       {{0, 1}, {1, 0}}},
        GenerationCase{"TwoMovesReachingOneSquareOfferItTwice",
                       {Step({0, 1}), Ray({0, 1})},
                       {".....",
                        ".....",
                        "E....",
                        ".....",
                        "H...."},
                       {{0, 1}, {0, 1}, {0, 2}}},
        // A sliding move that cannot attack ends in front of the first unit that is no ward.
        GenerationCase{"MoveOnlyRayStopsInFrontOfAUnit",
                       {MoveOnly(Ray({0, 1}))},
                       {".....",
                        "E....",
                        ".....",
                        "W....",
                        "H...."},
                       {{0, 1}, {0, 2}}},
        // A sliding move that cannot move passes over empty squares to the first unit.
        GenerationCase{"AttackOnlyRayHitsTheFirstUnitAcrossEmptySquares",
                       {AttackOnly(Ray({1, 0}))},
                       {".....",
                        ".....",
                        ".....",
                        ".....",
                        "H.W.E"},
                       {{2, 0}, {4, 0}}},
        GenerationCase{"AttackOnlyRayIsBlockedByAnImmuneEnemy",
                       {AttackOnly(Ray({1, 0}))},
                       {".....",
                        ".....",
                        ".....",
                        ".....",
                        "H.e.E"},
                       {}},
        GenerationCase{"AZeroStepOffersNothingAndEnds",
                       {Ray({0, 0}), MoveOnly(Ray({0, 0})), Step({1, 0})},
                       {".....",
                        ".....",
                        ".....",
                        ".....",
                        "H...."},
                       {{1, 0}}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST(PossibleMovesLazinessTest, ReadsTheBoardAsItIsWalked) {
    // clang-format off
    BoardPicture board({".....",
                        ".....",
                        ".....",
                        ".....",
                        "H...."});
    // clang-format on
    const auto rook = MakePiece(RookMoves);
    // Nothing has been read from the board at this point. The sequence looks at it during each
    // walk, so changes made afterwards still count.
    const auto targets = rook.PossibleMoves(board.Board(), board.Hero());

    board.Place({0, 2}, 'e');
    EXPECT_EQ(targets.ToVector(), (std::vector<Vector2Int>{{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}))
        << "a sequence made before the enemy came sees it";

    // This walk starts with the immune enemy already on (0, 2), so the upward ray gives only (0,
    // 1) and the next target is (1, 0).
    auto it = targets.begin();
    ASSERT_EQ(*it, (Vector2Int{0, 1}));
    ++it;
    ASSERT_EQ(*it, (Vector2Int{1, 0}));
    board.Place({3, 0}, 'E');
    std::vector<Vector2Int> rest;
    // The loop advances before its first read, because (1, 0) has already been checked. The enemy
    // now on (3, 0) can be captured, so it is the last target, and (4, 0) is no longer reached.
    for (++it; it != targets.end(); ++it)
        rest.push_back(*it);
    EXPECT_EQ(rest, (std::vector<Vector2Int>{{2, 0}, {3, 0}}))
        << "an enemy placed further along the ray during the walk ends it";
}

// A unit that counts how often move generation looks at it.
class WatchedUnit final : public Unit {
  public:
    using Unit::Unit;
    std::string Id() const override {
        // Counting happens in the id lookup, which move generation uses when it meets a unit. The
        // method is const, so the counter has to be mutable.
        ++looks;
        return "EnemyType/Rat";
    }
    void GetAttacked(Vector2Int, bool) override {}
    std::string BuildTooltip() override { return {}; }
    mutable int looks = 0;
};

TEST(PossibleMovesLazinessTest, StopsWhenTheCallerStops) {
    // clang-format off
    BoardPicture board({".....",
                        ".....",
                        ".....",
                        ".....",
                        "H...."});
    // clang-format on
    WatchedUnit far(board.Game());
    // The unit stands at the far end of the first ray, so it is looked at only after (0, 1), (0,
    // 2) and (0, 3) have been produced.
    far.Place(board.Board()[Vector2Int{0, 4}]);
    const auto rook = MakePiece(RookMoves);
    const auto targets = rook.PossibleMoves(board.Board(), board.Hero());

    // Each of the three questions starts a walk of its own and stops early: the first and the
    // third at (0, 1), the second at (0, 2). None gets as far as (0, 4).
    EXPECT_FALSE(targets.IsEmpty());
    EXPECT_TRUE(targets.Contains({0, 2}));
    EXPECT_TRUE(std::ranges::any_of(targets, [](Vector2Int v) { return v.y == 1; }));
    EXPECT_EQ(far.looks, 0) << "nothing past the answer is generated";

    // A rook in the corner cannot reach (1, 1), so the answer takes a full walk, which passes the
    // watched unit exactly once.
    EXPECT_FALSE(targets.Contains({1, 1}));
    EXPECT_EQ(far.looks, 1);
}

TEST(GhostMovesTest, ReachEverySquareByStepsThatNeverAttack) {
    Piece ghost("Ghost");
    // The piece starts with rook moves to show that they are replaced: the size below is 80, not
    // 84.
    ghost.moves = RookMoves;
    ghost.GenerateGhostMoves();

    // Offsets run from -4 to 4 on both axes, which gives 9 * 9 = 81, less the zero step. Four is
    // the longest distance on a board five squares wide, so any square can be reached from any
    // other in one step.
    ASSERT_EQ(ghost.moves.size(), 80u);
    EXPECT_EQ(ghost.moves.front().direction, (Vector2Int{-4, -4}));
    EXPECT_EQ(ghost.moves[1].direction, (Vector2Int{-4, -3})) << "x outer, y inner";
    EXPECT_EQ(ghost.moves.back().direction, (Vector2Int{4, 4}));
    EXPECT_TRUE(std::ranges::all_of(ghost.moves, [](const PieceMove& m) {
        return m.isMove && !m.isAttack && !m.isRepeatable;
    }));

    // A corner, the middle and an edge square. From each, 24 of the 80 offsets land on the board
    // and the rest fall off it. One of the 24 meets the enemy, which a move without attack cannot
    // enter, so 23 remain.
    for (const auto start : {Vector2Int{0, 0}, Vector2Int{2, 2}, Vector2Int{4, 1}}) {
        // clang-format off
        BoardPicture board({".....",
                            ".....",
                            ".....",
                            ".....",
                            "....."});
        // clang-format on
        board.Place(start, 'H');
        // The condition keeps the enemy off the hero's square should a start in column 3 be added.
        // With the present starts the enemy stands on (3, 3).
        board.Place({start.x == 3 ? 1 : 3, 3}, 'E');
        const auto targets = ghost.PossibleMoves(board.Board(), start).ToVector();
        EXPECT_EQ(targets.size(), 23u) << "every square but the hero's and the enemy's\n"
                                       << board.Draw(targets);
    }
}

}  // namespace
}  // namespace marchbrute::core
