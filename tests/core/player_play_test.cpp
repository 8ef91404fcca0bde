// Playing a card: the order a fighting play resolves in, splash, blight behind the hero,
// cantrips, a win cutting a play short, purification, grasps, the charge action and walking in
// the shop.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/tile.h"
#include "support/hero_world.h"

namespace marchbrute::core {
namespace {

using fakes::HeroWorld;
using goodies::Vector2Int;
using Lines = std::vector<std::string>;

// The queen carries a shield and a splash and the chain level allows blight, so a single play
// passes through each stage and the log pins their order. Deaths are settled late: the goblin on
// 2,3 is struck first, yet it is removed only after the splash has hit its neighbours.
TEST(PlayerPlayTest, AFightingPlayResolvesShieldAttackBlightMoveSplashDeathsThenTheCard) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.queen,
                                          std::vector{Upgrade::Shield, Upgrade::OrthogonalSplash});
    world.character.Decklist.emplace_back(world.pieces.king);
    world.game.ChainLevel = 2;
    // Rows are written from the top down while y counts upwards, so the last string is y = 0 and
    // the hero in the fourth string stands on 2,1. The goblin on 0,0 is out of reach of both the
    // attack and the splash; its survival keeps the floor from being won, which would end the play
    // before the card is discarded.
    Player& hero = world.Start({
        ". . E . .",
        ". . E E .",
        ". . . . .",
        ". . H . .",
        "E . . . .",
    });
    // The first number is the cards in hand, the second the moves. With two moves, one is left
    // after the play, and that is the condition for input to come back.
    world.Deal(2, 2);

    world.Play("ChessQueen", 2, 3);

    // Hit directions are single steps: 2,1 to 2,3 is two squares up but is logged as 0,1. Splash
    // directions are taken from the target square instead, so the goblin on 3,3 is hit from 1,0.
    // The 4 after the splash is the number of directions tried, of which two held a goblin.
    EXPECT_EQ(world.TakeLog(), (Lines{
                                   "GainedShield",
                                   "Hit Goblin 2,3 from 0,1",
                                   "Blight 2,1",
                                   "Moved 2,3",
                                   "SplashAttacked 2,3 4",
                                   "Hit Goblin 2,4 from 0,1",
                                   "Hit Goblin 3,3 from 1,0",
                                   "Removed Goblin 2,3",
                                   "Removed Goblin 2,4",
                                   "Removed Goblin 3,3",
                                   "Discarded ChessQueen",
                                   "LostMove",
                                   "StoppedInput",
                                   "StartedInput",
                               }))
        << world.Picture();
    EXPECT_EQ(hero.Shields, 1) << "the shield came before the attack and is still there";
    EXPECT_EQ(hero.TotalKills, 3);
    EXPECT_EQ(hero.Moves, 1);
    EXPECT_TRUE(hero.IsAcceptingInput()) << "a move is left, so input comes back";
    EXPECT_EQ(hero.CardBeingPlayed, nullptr);
    EXPECT_EQ(hero.Discarded.size(), 1u);
}

// One splash layout: a king with the given upgrades attacks the target square, and the hits that
// follow the splash event must match in number and order.
struct SplashCase {
    // Becomes part of the test's name through the generator at the end of the suite, so it has to
    // be unique and made of letters and digits only.
    const char* name;
    std::vector<Upgrade> upgrades;
    std::vector<std::string_view> board;
    Vector2Int target;
    // Counts directions, not enemies: 4 for one splash upgrade and 8 for both, even when some of
    // them point off the board or at empty squares.
    int listedDirections;
    // Holds the splash hits alone; the direct hit on the target is left out because it is logged
    // before the splash.
    Lines hits;
};

// GoogleTest finds this overload by the namespace of its argument and uses it to print the
// parameter. Without it a failing case would be shown as raw bytes.
void PrintTo(const SplashCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerSplashTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(PlayerSplashTest, SplashHitsTheEnemiesAroundTheTargetInTheSetsOrder) {
    const SplashCase& c = GetParam();
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king, c.upgrades);
    world.Start(c.board);
    world.Deal(1);

    world.Play("ChessKing", c.target.x, c.target.y);

    Lines splash;
    bool splashing = false;
    // The flag splits the log at the splash event. A hit before it is the card's own attack and is
    // skipped; hits after it are kept in log order, since the order is part of what is checked.
    for (const auto& line : world.TakeLog()) {
        if (line.starts_with("SplashAttacked")) {
            splashing = true;
            EXPECT_EQ(line, "SplashAttacked " + fakes::Square(c.target) + " " +
                                std::to_string(c.listedDirections))
                << "every direction is listed, also those off the board";
        } else if (splashing && line.starts_with("Hit")) {
            splash.push_back(line);
        }
    }
    // Guards against a play in which no splash happened at all, when the check on the number of
    // directions inside the loop would never run.
    EXPECT_TRUE(splashing);
    EXPECT_EQ(splash, c.hits);
}

// Directions run clockwise from straight up. With both upgrades they form one ring rather than two
// sets in turn: up, up-right, right and so on. That case lists 8 directions but expects 7 hits,
// because the square below the target is the one the hero has just left. The lone goblin in a top
// corner is two squares from the target, so it must not be hit.
INSTANTIATE_TEST_SUITE_P(
    Splashes, PlayerSplashTest,
    ::testing::Values(SplashCase{"OrthogonalAtTheEdge",
                                 {Upgrade::OrthogonalSplash},
                                 {
                                     ". . . . E",
                                     "E . . . .",
                                     "E E . . .",
                                     "H . . . .",
                                     ". . . . .",
                                 },
                                 {0, 2},
                                 4,
                                 {"Hit Goblin 0,3 from 0,1", "Hit Goblin 1,2 from 1,0"}},
                      SplashCase{"DiagonalOnly",
                                 {Upgrade::DiagonalSplash},
                                 {
                                     ". . . . E",
                                     ". E E E .",
                                     ". E E E .",
                                     ". E H E .",
                                     ". . . . .",
                                 },
                                 {2, 2},
                                 4,
                                 {"Hit Goblin 3,3 from 1,1", "Hit Goblin 3,1 from 1,-1",
                                  "Hit Goblin 1,1 from -1,-1", "Hit Goblin 1,3 from -1,1"}},
                      SplashCase{"BothMakeAllEightNeighbours",
                                 {Upgrade::OrthogonalSplash, Upgrade::DiagonalSplash},
                                 {
                                     "E . . . .",
                                     ". E E E .",
                                     ". E E E .",
                                     ". E H E .",
                                     ". . . . .",
                                 },
                                 {2, 2},
                                 8,
                                 {"Hit Goblin 2,3 from 0,1", "Hit Goblin 3,3 from 1,1",
                                  "Hit Goblin 3,2 from 1,0", "Hit Goblin 3,1 from 1,-1",
                                  "Hit Goblin 1,1 from -1,-1", "Hit Goblin 1,2 from -1,0",
                                  "Hit Goblin 1,3 from -1,1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One combination of chain level, character rule and target. Blight depends on the hero leaving
// its square, not on whether it attacks.
struct BlightCase {
    const char* name;
    int chain;
    PlayerRule rules;
    // When true a goblin is put on the target square, which turns the same king step into an
    // attack.
    bool onEnemy;
    bool leavesBlight;
};

void PrintTo(const BlightCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerBlightTest : public ::testing::TestWithParam<BlightCase> {};

// The king always goes from 2,1 to 2,2. Checking both squares shows that blight falls on the
// square left behind and not on the one entered. The goblin in the corner stays alive, so killing
// the one on 2,2 does not win the floor.
TEST_P(PlayerBlightTest, FromChainTwoAHeroThatMovesBlightsTheSquareItLeaves) {
    const BlightCase& c = GetParam();
    HeroWorld world;
    world.character.rules = c.rules;
    world.character.Decklist.emplace_back(world.pieces.king);
    world.game.ChainLevel = c.chain;
    world.Start({
        "E . . . .",
        ". . . . .",
        ". . . . .",
        ". . . . .",
        ". . . . .",
    });
    // The board text has no hero in it, so the hero is put on its square by hand before any card
    // is played.
    world.Hero().Place(world.At(2, 1));
    if (c.onEnemy)
        world.Spawn(world.goblin, 2, 2);
    world.Deal(1);

    world.Play("ChessKing", 2, 2);

    EXPECT_EQ(world.At(2, 1).Blights(), c.leavesBlight ? 1 : 0);
    EXPECT_EQ(world.At(2, 2).Blights(), 0);
}

// The chain level is the only difference between the first two cases, which puts the threshold at
// two. The last case has the chain for blight and kills its target, but a ranged attack leaves the
// hero where it is, so no square is left and none is blighted.
INSTANTIATE_TEST_SUITE_P(
    Chains, PlayerBlightTest,
    ::testing::Values(BlightCase{"ChainOne", 1, PlayerRule::None, false, false},
                      BlightCase{"ChainTwo", 2, PlayerRule::None, false, true},
                      BlightCase{"ChainTwoAttack", 2, PlayerRule::None, true, true},
                      BlightCase{"RangedAttack", 2, PlayerRule::DirectAttacksAreRanged, true,
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first queen play hits the goblin three squares up and the hero stays on 2,1. The second goes
// from that same square to the empty 4,3, so the rule changes attacks only. Two moves are dealt
// for the two plays, and the goblin on 0,0 keeps the fight going between them.
TEST(PlayerPlayTest, DirectAttacksAreRangedShootsAtEnemiesAndStillMovesOntoEmptySquares) {
    HeroWorld world;
    world.character.rules = PlayerRule::DirectAttacksAreRanged;
    world.character.Decklist.emplace_back(world.pieces.queen);
    world.character.Decklist.emplace_back(world.pieces.queen);
    Player& hero = world.Start({
        ". . E . .",
        ". . . . .",
        ". . . . .",
        ". . H . .",
        "E . . . .",
    });
    world.Deal(2, 2);

    world.Play("ChessQueen", 2, 4);
    EXPECT_EQ(world.TakeLog()[1], "ShotArrow 2,1 2,4") << "the arrow flies after the hit";
    EXPECT_EQ(hero.GetTile(), &world.At(2, 1));
    EXPECT_EQ(world.EnemyAt(2, 4), nullptr);

    world.Play("ChessQueen", 4, 3);
    EXPECT_EQ(hero.GetTile(), &world.At(4, 3)) << "an empty square is walked to";
}

// One hand size and shop pool. The pool decides whether the upgrade survives the play, the hand
// size whether a card is drawn.
struct CantripCase {
    const char* name;
    int handSize;
    bool poolHasCantrip;
    int drawn;
};

void PrintTo(const CantripCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerCantripTest : public ::testing::TestWithParam<CantripCase> {};

TEST_P(PlayerCantripTest, ACantripCostsNoMoveAndDrawsWhenTheHandIsSmall) {
    const CantripCase& c = GetParam();
    HeroWorld world;
    if (c.poolHasCantrip)
        world.character.UpgradePool = {Upgrade::Cantrip};
    world.character.Decklist.emplace_back(world.pieces.king, std::vector{Upgrade::Cantrip});
    // The pawns are there to be drawn: with six cards in the deck list, two are still undealt even
    // for the hand of four.
    for (int i = 0; i < 5; ++i)
        world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({
        "E . . . .",
        ". . . . .",
        ". . . . .",
        ". . H . .",
        ". . . . .",
    });
    world.Deal(c.handSize);
    // The card is looked up before the play because it leaves the hand afterwards, while its
    // upgrade still has to be checked.
    Card& cantrip = world.InHand("ChessKing");

    world.Play(cantrip, 2, 2);

    EXPECT_EQ(hero.Moves, 1) << "a cantrip costs no move";
    EXPECT_TRUE(hero.IsAcceptingInput());
    EXPECT_TRUE(hero.TriggeredCantripThisTurn);
    // The played card leaves the hand and the drawn ones join it: 3 - 1 + 1 = 3 and 4 - 1 + 0 = 3.
    // Both hands end at three cards, so the draw only fills a hand that has dropped below that.
    EXPECT_EQ(hero.Hand.size(), static_cast<std::size_t>(c.handSize - 1 + c.drawn));
    EXPECT_EQ(cantrip.HasUpgrade(Upgrade::Cantrip), c.poolHasCantrip)
        << "a cantrip stays only for characters whose shop sells them";
}

INSTANTIATE_TEST_SUITE_P(Hands, PlayerCantripTest,
                         ::testing::Values(CantripCase{"HandOfThreeDraws", 3, false, 1},
                                           CantripCase{"HandOfFourDrawsNothing", 4, false, 0},
                                           CantripCase{"BoughtCantripsStay", 3, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The card is a cantrip, a grasp is pending and undealt cards remain, so each step that would
// normally follow the attack has something to do. The win has to stop them all: no draw, no lost
// move, no lost upgrade and no pull. The obstacle on 2,3 does not count as an enemy that still has
// to be beaten.
TEST(PlayerPlayTest, KillingTheLastEnemyEndsThePlayBeforeTheCardIsSpent) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king, std::vector{Upgrade::Cantrip});
    for (int i = 0; i < 4; ++i)
        world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({
        ". . . . .",
        ". . R . .",
        ". . E . .",
        ". . H . .",
        ". . . . .",
    });
    world.Deal(3, 2);
    hero.TriggerGraspMove({1, 0});
    Card& king = world.InHand("ChessKing");

    world.Play(king, 2, 2);

    EXPECT_EQ(world.game.State, GameState::WinningFloor);
    EXPECT_EQ(hero.Moves, 2) << "no move is spent";
    EXPECT_EQ(hero.Hand.size(), 3u) << "the cantrip drew nothing and the card stays in hand";
    EXPECT_TRUE(king.HasUpgrade(Upgrade::Cantrip));
    EXPECT_FALSE(hero.IsAcceptingInput());
    EXPECT_TRUE(hero.GraspMoves.empty());
    EXPECT_FALSE(hero.TriggeredCantripThisTurn);
    EXPECT_EQ(world.EnemyAt(2, 3), nullptr) << "the obstacle is cleared with the win";
    const Lines log = world.TakeLog();
    // Input is stopped last and never started again, although two moves remain.
    EXPECT_EQ(log.back(), "StoppedInput");
    EXPECT_EQ(std::count(log.begin(), log.end(), "WonFloor"), 1);
}

TEST(PlayerPlayTest, PurifyCleansWhereTheHeroEndsAfterTheReactionsAndAPlayedPromotionDemotes) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.promotedPawn, std::vector{Upgrade::Purify});
    world.game.ChainLevel = 2;
    Player& hero = world.Start({
        "E . . . .",
        ". . . . .",
        ". . . . .",
        ". . H . .",
        ". . . . .",
    });
    // Four blight on the target are more than one purification removes, so the remainder shows how
    // much it takes: 4 - 3 = 1.
    for (int i = 0; i < 4; ++i)
        world.At(3, 2).AddBlight(true);
    world.Deal(1, 2);
    Card& card = world.InHand("ShogiPromotedPawn");

    // PlayCard is called directly because the helper used elsewhere returns only when the play has
    // finished. Here the play is still waiting for the reactions when it returns, which leaves
    // time to read the clock, subscribe to the purification and see that input is off.
    hero.PlayCard(card, world.At(3, 2));
    const double played = world.clock.Now();
    // A negative start value makes the timing check fail if the purification never happens.
    double purifiedAt = -1;
    auto watch = hero.PurifiedTile.Subscribe([&] { purifiedAt = world.clock.Now(); });
    EXPECT_FALSE(hero.IsAcceptingInput()) << "input waits for the reactions";
    world.RunUntilIdle();

    EXPECT_NEAR(purifiedAt - played, 0.1, 1e-6);
    EXPECT_EQ(world.At(3, 2).Blights(), 1) << "three of the four blight are gone";
    EXPECT_EQ(world.At(2, 1).Blights(), 1) << "the square left behind is not purified";
    EXPECT_EQ(card.GetPiece().Id(), "Piece/ShogiPawn");
    EXPECT_TRUE(hero.IsAcceptingInput());
}

// One set of pending grasps on one board, with the exact log and the square the hero must end on.
struct GraspCase {
    const char* name;
    std::vector<std::string_view> board;
    std::vector<Vector2Int> grasps;
    // Shields the hero holds when the grasps resolve. A shield takes the hit in place of a life,
    // and then no damage to the hero is logged.
    int shields;
    Vector2Int heroEndsOn;
    Lines log;
};

void PrintTo(const GraspCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerGraspTest : public ::testing::TestWithParam<GraspCase> {};

TEST_P(PlayerGraspTest, OneGraspPullsThroughEmptySquaresAndWardsOtherwiseEveryGraspHits) {
    const GraspCase& c = GetParam();
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start(c.board);
    for (int i = 0; i < c.shields; ++i)
        hero.GainShield(false);
    // Empties the log after the setup, so that the expected lines can begin with the first grasp.
    world.TakeLog();
    for (const auto direction : c.grasps)
        hero.TriggerGraspMove(direction);

    // Runs the grasps on their own, without playing a card, so no lines of a play mix with theirs.
    world.game.StartSequence(hero.ProcessGraspMove());
    world.RunUntilIdle();

    EXPECT_EQ(world.TakeLog(), c.log) << world.Picture();
    EXPECT_EQ(hero.GetTile()->Position(), c.heroEndsOn);
    EXPECT_TRUE(hero.GraspMoves.empty());
}

// A single grasp moves the hero one step if the square is empty or holds a ward, which is hit and
// removed before the hero enters. An enemy or the edge of the board turns the pull into a hit,
// logged with the opposite direction: a grasp of 0,1 damages from 0,-1. Two grasps both hit even
// though both squares are empty.
INSTANTIATE_TEST_SUITE_P(
    Grasps, PlayerGraspTest,
    ::testing::Values(GraspCase{"PulledOntoAnEmptySquare",
                                {". . . . .", ". . . . .", ". . . . .", ". . H . .", ". . . . ."},
                                {{0, 1}},
                                0,
                                {2, 2},
                                {"Grasped 0,1", "Moved 2,2", "GraspedMoved"}},
                      GraspCase{"PulledThroughAWard",
                                {". . . . .", ". . . . .", ". W . . .", ". . H . .", ". . . . ."},
                                {{-1, 1}},
                                0,
                                {1, 2},
                                {"Grasped -1,1", "Hit Ward 1,2 from 0,0", "Removed Ward 1,2",
                                 "Moved 1,2", "GraspedMoved"}},
                      GraspCase{"BlockedByAnEnemy",
                                {". . . . .", ". . . . .", ". . E . .", ". . H . .", ". . . . ."},
                                {{0, 1}},
                                0,
                                {2, 1},
                                {"Grasped 0,1", "LostLife", "HeroDamaged 0,-1", "GraspedDamaged"}},
                      GraspCase{"OffTheBoardIntoAShield",
                                {". . . . .", ". . . . .", ". . . . .", ". . . . .", "H . . . ."},
                                {{-1, 0}},
                                1,
                                {0, 0},
                                {"Grasped -1,0", "LostShield", "GraspedDamaged"}},
                      GraspCase{
                          "TwoGraspsHitTwiceAndNeverPull",
                          {". . . . .", ". . . . .", ". . . . .", ". . H . .", ". . . . ."},
                          {{0, 1}, {1, 0}},
                          0,
                          {2, 1},
                          {"Grasped 0,1", "Grasped 1,0", "LostLife", "HeroDamaged 0,-1",
                           "GraspedDamaged", "LostLife", "HeroDamaged -1,0", "GraspedDamaged"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The grasps are triggered before the play but resolve after the king has moved, and being two
// they hurt without pulling, so the hero is still on 3,2 at the end.
TEST(PlayerPlayTest, GraspHitsComeATenthOfASecondApartAfterAPlay) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({
        "E . . . .",
        ". . . . .",
        ". . . . .",
        ". . H . .",
        ". . . . .",
    });
    world.Deal(1, 2);
    std::vector<double> hits;
    auto watch = hero.GraspedDamaged.Subscribe([&] { hits.push_back(world.clock.Now()); });
    hero.TriggerGraspMove({0, 1});
    hero.TriggerGraspMove({0, -1});

    const double start = world.clock.Now();
    world.Play("ChessKing", 3, 2);

    // This has to be an ASSERT: it leaves the test before hits[0] and hits[1] are read from a list
    // that is too short.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0] - start, 0.25, 1e-6) << "the grasp waits a quarter second";
    EXPECT_NEAR(hits[1] - hits[0], 0.1, 1e-6);
    EXPECT_EQ(hero.Lives, 1);
    EXPECT_EQ(hero.GetTile(), &world.At(3, 2));
    EXPECT_TRUE(hero.IsAcceptingInput());
}

// The expected result of spending a number of charges, starting with two moves and two cards in
// hand.
struct ChargeCase {
    int charges;
    int shields;
    int kills;
    int movesLeft;
    std::size_t handAfter;
};

// There is no name field here, so the number of charges identifies the case.
void PrintTo(const ChargeCase& c, std::ostream* os) {
    *os << c.charges << " charges";
}

class PlayerChargeActionTest : public ::testing::TestWithParam<ChargeCase> {};

// The hero stands among eight goblins, so the kill count shows how many directions the action
// strikes. The ninth goblin in the corner keeps the floor from being won. The king and the pawn
// are dealt, and the two kings behind them are left for the draw of a free action.
TEST_P(PlayerChargeActionTest, SpendingChargesPromotesShieldsSplashesAndMayBeFree) {
    const ChargeCase& c = GetParam();
    HeroWorld world;
    world.character.rules = PlayerRule::ShogunCharges;
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.pawn);
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({
        "E . . . .",
        ". E E E .",
        ". E H E .",
        ". E E E .",
        ". . . . .",
    });
    world.Deal(2, 2);
    hero.Charges = c.charges;
    int changed = 0;
    auto watch = hero.ChangedCharges.Subscribe([&] { ++changed; });

    hero.ConsumeCharges();
    // The action runs as a sequence, so these flags can only be seen between the call and the
    // wait; they must all be back to normal at the end.
    EXPECT_TRUE(hero.IsSpendingCharges);
    EXPECT_FALSE(hero.IsAcceptingInput());
    EXPECT_TRUE(world.game.IsProcessingMidTurnTriggers);
    world.RunUntilIdle();

    EXPECT_EQ(world.InHand("ShogiPromotedPawn").GetPiece().Id(), "Piece/ShogiPromotedPawn");
    EXPECT_EQ(hero.Shields, c.shields);
    EXPECT_EQ(hero.TotalKills, c.kills);
    EXPECT_EQ(hero.Charges, 0) << "kills of the action earn no charges";
    // A single change is reported however many charges are spent, and also when there were none to
    // spend.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(hero.Moves, c.movesLeft);
    EXPECT_EQ(hero.Hand.size(), c.handAfter) << "a free action is a cantrip";
    EXPECT_EQ(hero.TriggeredCantripThisTurn, c.charges >= 3);
    EXPECT_FALSE(hero.IsSpendingCharges);
    EXPECT_FALSE(world.game.IsProcessingMidTurnTriggers);
    EXPECT_TRUE(hero.IsAcceptingInput());
}

// The shield count is the charges minus two, but at least one: 3 gives 1, 4 gives 2 and 6 gives 4.
// One charge kills four goblins, two or more kill all eight. From three charges on the action is
// free, so both moves remain and a card is drawn, 2 + 1 = 3. With no charges it can still be used
// and gives the shield for one move.
INSTANTIATE_TEST_SUITE_P(Charges, PlayerChargeActionTest,
                         ::testing::Values(ChargeCase{0, 1, 0, 1, 2}, ChargeCase{1, 1, 4, 1, 2},
                                           ChargeCase{2, 1, 8, 1, 2}, ChargeCase{3, 1, 8, 2, 3},
                                           ChargeCase{4, 2, 8, 2, 3}, ChargeCase{6, 4, 8, 2, 3}),
                         [](const auto& info) {
                             // The suffix has no space because test names may hold only letters
                             // and digits.
                             return std::to_string(info.param.charges) + "Charges";
                         });

TEST(PlayerPlayTest, KillsGiveShogunChargesOnlyInAFightAndTheActionNeedsTheRuleAndAMove) {
    HeroWorld world;
    world.character.rules = PlayerRule::ShogunCharges;
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({
        "E . . . .",
        ". . . . .",
        ". . E E .",
        ". . H . .",
        ". . . . .",
    });
    world.Deal(2, 2);
    world.Play("ChessKing", 2, 2);
    EXPECT_EQ(hero.Charges, 1);
    world.game.State = GameState::Shopping;
    // The kill is reported directly with the state switched by hand, so the state alone decides
    // that neither the charges nor the kill total go up.
    hero.KilledEnemy();
    EXPECT_EQ(hero.Charges, 1) << "deaths outside a fight count for nothing";
    EXPECT_EQ(hero.TotalKills, 1);
    world.game.State = GameState::Fighting;

    world.Play("ChessKing", 3, 2);
    EXPECT_EQ(hero.Moves, 0);
    // A refused action leaves the charges untouched; an accepted one would have set them to zero.
    hero.ConsumeCharges();
    EXPECT_EQ(hero.Charges, 2) << "no move left, no action";

    HeroWorld plain;
    plain.character.Decklist.emplace_back(plain.pieces.king);
    Player& other = plain.Start({". . . . .", ". . . . .", ". . . . .", ". . H . .", ". . . . ."});
    // The hero has a move here, so a refusal can only come from the missing rule.
    plain.Deal(1);
    other.Charges = 3;
    other.ConsumeCharges();
    EXPECT_EQ(other.Charges, 3) << "only characters with the charge rule have the action";
}

// One charge strikes the four diagonals, and the three goblins stand on 1,2, 3,2 and 1,0 around
// the hero on 2,1, so the action kills the last enemy. The win comes before the cost is taken:
// both moves are still there, and the pending grasp is dropped.
TEST(PlayerPlayTest, TheChargeActionThatWinsEndsTheTurnWithoutGivingInputBack) {
    HeroWorld world;
    world.character.rules = PlayerRule::ShogunCharges;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({
        ". . . . .",
        ". . . . .",
        ". E . E .",
        ". . H . .",
        ". E . . .",
    });
    world.Deal(1, 2);
    hero.Charges = 1;
    hero.TriggerGraspMove({0, 1});
    hero.ConsumeCharges();
    world.RunUntilIdle();
    EXPECT_EQ(world.game.State, GameState::WinningFloor);
    EXPECT_EQ(hero.Moves, 2);
    EXPECT_FALSE(hero.IsAcceptingInput());
    EXPECT_FALSE(world.game.IsProcessingMidTurnTriggers);
    EXPECT_TRUE(hero.GraspMoves.empty());
}

TEST(PlayerPlayTest, InTheShopTheHeroWalksAndBuysWithoutSpendingTheCard) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({
        ". . . . .",
        ". . . . .",
        ". . E . .",
        ". . H . .",
        ". . . . .",
    });
    world.game.State = GameState::Shopping;
    // No moves are dealt, yet both steps below succeed, so walking in the shop does not depend on
    // them.
    world.Deal(1, 0);
    Card& king = world.InHand("ChessKing");

    world.Play(king, 2, 2);
    world.Play(king, 3, 3);

    // Nothing about discarding, moves or input is logged, and removing the only goblin does not
    // win a floor, since the state is not a fight.
    EXPECT_EQ(world.TakeLog(),
              (Lines{"Hit Goblin 2,2 from 0,1", "Moved 2,2", "Removed Goblin 2,2", "Moved 3,3"}));
    EXPECT_EQ(hero.Hand.size(), 1u);
    EXPECT_TRUE(hero.IsAcceptingInput());
    EXPECT_EQ(hero.MovesMadeThisFloor(), 0) << "shop steps are not plays of a floor";
}

TEST(PlayerPlayTest, AHeroThatCannotPlayGetsStuckAndAPlayOutsideAFightOrShopDoesNothing) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({
        ". . . . .",
        ". . . . .",
        ". . . . .",
        ". . . . .",
        ". . . . .",
    });
    hero.Place(world.At(2, 4));
    world.Deal(1);
    int stuck = 0;
    int unstuck = 0;
    auto a = hero.GotStuck.Subscribe([&] { ++stuck; });
    auto b = hero.GotUnstuck.Subscribe([&] { ++unstuck; });
    hero.CheckForPossibleMoves();
    EXPECT_EQ(stuck, 1) << "a pawn on the top row has nowhere to go";
    // One row lower the pawn has the top row ahead of it, so the same check now reports the
    // opposite event.
    hero.Place(world.At(2, 3));
    hero.CheckForPossibleMoves();
    EXPECT_EQ(unstuck, 1);

    world.game.State = GameState::WinningFloor;
    // The pawn could make this step in a fight, from 2,3 to 2,4, so only the state stops it. The
    // card has to stay in hand as well.
    hero.PlayCard(world.InHand("ShogiPawn"), world.At(2, 4));
    EXPECT_EQ(hero.GetTile(), &world.At(2, 3));
    EXPECT_EQ(hero.Hand.size(), 1u);
}

// Three views of one piece are compared: the squares shown for a card, the squares it may be
// played on, and the same question asked from a square where the hero is not standing. The
// tutorial lock affects the last two but not the first.
TEST(PlayerPlayTest, ACardIsPlayableOnEachSquareItsPieceReachesOnceUnlessTheTutorialLocksIt) {
    HeroWorld world;
    // A step up and a slide up reach the square above the hero twice.
    Piece twice{"Twice"};
    twice.moves.push_back({.isAttack = true, .isMove = true, .direction = {0, 1}});
    twice.moves.push_back(
        {.isAttack = true, .isMove = true, .isRepeatable = true, .direction = {0, 1}});
    world.character.Decklist.emplace_back(twice);
    world.character.Decklist.emplace_back(world.pieces.knight);
    Player& hero = world.Start({
        ". . . . .",
        ". . E . .",
        ". . . . .",
        ". . H . .",
        ". . . . .",
    });
    world.Deal(2);
    // Turns tiles into coordinates so that whole lists can be compared, order and duplicates
    // included.
    const auto positions = [](const std::vector<Tile*>& tiles) {
        std::vector<Vector2Int> result;
        for (const Tile* tile : tiles)
            result.push_back(tile->Position());
        return result;
    };

    Card& up = world.InHand("Twice");
    EXPECT_EQ(positions(hero.CardTargets(up)), (std::vector<Vector2Int>{{2, 2}, {2, 3}}))
        << "each square once, in move order, stopping at the enemy";
    world.At(2, 3).IsTutorialLocked = true;
    EXPECT_EQ(positions(hero.CardTargets(up)), (std::vector<Vector2Int>{{2, 2}, {2, 3}}))
        << "a locked square is still shown";
    EXPECT_EQ(positions(hero.PlayableSquares(up)), (std::vector<Vector2Int>{{2, 2}}));
    EXPECT_TRUE(hero.CanPlayOn(up, world.At(2, 2)));
    EXPECT_FALSE(hero.CanPlayOn(up, world.At(2, 3))) << "locked";
    EXPECT_FALSE(hero.CanPlayOn(up, world.At(2, 4))) << "behind the enemy";
    EXPECT_FALSE(hero.CanPlayOn(world.InHand("ChessKnight"), world.At(2, 2)));
    EXPECT_TRUE(hero.CanPlayOn(world.InHand("ChessKnight"), world.At(3, 3)));
    // From 2,0 the slide ends on the hero's own square 2,1; if it ran past the hero, 2,2 would be
    // listed too.
    EXPECT_EQ(positions(hero.PlayableSquaresFrom(up, {2, 0})), (std::vector<Vector2Int>{{2, 1}}))
        << "from another square: once each, up to the hero, the locked square left out";
    EXPECT_EQ(positions(hero.PlayableSquaresFrom(up, {2, 2})), (std::vector<Vector2Int>{}))
        << "from just below the locked square";
}

}  // namespace
}  // namespace marchbrute::core
