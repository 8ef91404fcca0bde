// The character rules at their fixed points: promotions at the start of a turn and after a
// play, ranged plays, the knight rule, the berserker's charges and the cleric's wards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/player_rule.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"
#include "support/hero_world.h"

namespace marchbrute::core {
namespace {

using fakes::HeroWorld;
using Lines = std::vector<std::string>;

// Keeps the order of the hand, so a comparison against its result checks the positions of the
// cards as well as their names.
std::vector<std::string> Pieces(const std::vector<Card*>& cards) {
    std::vector<std::string> names;
    for (const Card* card : cards)
        names.emplace_back(card->GetPiece().AssetName());
    return names;
}

// A stand-in for an enemy's attack effect.
goodies::Sequence AttackEffect() {
    // The wait must be longer than zero: the berserker test reads the lives and the charges
    // between the hits and the end of this effect, and that gap exists while the sequence is
    // pending.
    co_await goodies::CachedWaits::WaitForSeconds(0.3f);
}

// Matches whole log lines, so arguments are part of the text searched for. The cast to int lets
// the result be compared with plain literals without mixing signed and unsigned.
int Count(const Lines& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Pins rules as a bit mask in which a query for several rules holds when all of their bits are
// set, and pins the numbers behind the names.
TEST(PlayerRuleTest, HasRuleWantsEveryBitAndTheAuthoredNamesKeepTheirValues) {
    PlayerType type("Tiny");
    type.rules = PlayerRule::ShogunCharges | PlayerRule::SpawnsWards;
    EXPECT_TRUE(type.HasRule(PlayerRule::ShogunCharges));
    EXPECT_TRUE(type.HasRule(PlayerRule::SpawnsWards));
    EXPECT_TRUE(type.HasRule(PlayerRule::ShogunCharges | PlayerRule::SpawnsWards));
    // One of the two bits is set here. A check for a non-zero intersection would answer true, so
    // this line tells "all of these" apart from "some of these".
    EXPECT_FALSE(type.HasRule(PlayerRule::ShogunCharges | PlayerRule::BerserkerCharges));
    EXPECT_FALSE(type.HasRule(PlayerRule::BerserkerCharges));

    // The values are part of the authored data.
    std::vector<std::uint32_t> values;
    // Walks the table in its own order, so the list below fixes the order of the entries too, and
    // looks each name up again to show that the lookup and the table agree.
    for (const auto& [name, rule] : PlayerRuleNames) {
        values.push_back(static_cast<std::uint32_t>(rule));
        EXPECT_EQ(PlayerRuleFromName(name), rule) << name;
    }
    // Each value is a single bit. The step from 1024 to 4096 skips 2048, so renumbering the rules
    // without gaps would change the last two values and fail here.
    EXPECT_EQ(values,
              (std::vector<std::uint32_t>{2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096, 8192}));
    // A name without a table entry comes back as an empty optional, which a caller can tell apart
    // from a real rule value.
    EXPECT_EQ(PlayerRuleFromName("CantripAfterTwoBishops"), std::nullopt);
}

// Runs two three-card decks. With king, pawn, pawn the king is passed over, the first pawn is
// promoted and the second stays as it is; with king, king, queen the hand comes out unchanged and
// no event is raised.
TEST(PlayerRuleTest, PromotingOnStartingTurnTakesTheFirstPromotableCardOrNothing) {
    for (const bool promotable : {false, true}) {
        HeroWorld world;
        world.character.rules = PlayerRule::PromoteOnStartingTurn;
        world.character.Decklist.emplace_back(world.pieces.king);
        world.character.Decklist.emplace_back(promotable ? world.pieces.pawn : world.pieces.king);
        world.character.Decklist.emplace_back(promotable ? world.pieces.pawn : world.pieces.queen);
        Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
        // The turn start is a sequence, so the hand is complete and the promotion has happened
        // once the world has run until idle. Reading the hand earlier would catch the deal half
        // done.
        world.game.StartSequence(hero.StartFightingTurn());
        world.RunUntilIdle();
        const Lines log = world.TakeLog();
        EXPECT_EQ(Count(log, "PromotedCard"), promotable ? 1 : 0);
        EXPECT_EQ(Pieces(hero.Hand), promotable
                                         ? (Lines{"ChessKing", "ShogiPromotedPawn", "ShogiPawn"})
                                         : (Lines{"ChessKing", "ChessKing", "ChessQueen"}));
    }
}

TEST(PlayerRuleTest, TurnStartPromotionsRunTopRowThenTurnThenThreePromotables) {
    // Four pawns in the top row: top row and turn promote two, which leaves two promotable
    // cards, too few for the third rule. Running the third rule first would promote three.
    HeroWorld world;
    // All three rules are active together, so the number of promotions depends on the order in
    // which they run. Each one changes how many promotable cards the next one finds.
    world.character.rules = PlayerRule::PromoteOnStartingInTopRow |
                            PlayerRule::PromoteOnStartingTurn |
                            PlayerRule::PromoteOnThreePromotablesInHand;
    world.character.HandSize = 4;
    for (int i = 0; i < 4; ++i)
        world.character.Decklist.emplace_back(world.pieces.pawn);
    // The first string is the top row, y = 4, and x counts from the left. The hero therefore
    // starts at 2,4, which is what makes the top row rule apply.
    Player& hero = world.Start({"..H..", ".....", ".....", ".....", "E...."});
    world.game.StartSequence(hero.StartFightingTurn());
    world.RunUntilIdle();
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 2);
    EXPECT_EQ(Pieces(hero.Hand),
              (Lines{"ShogiPromotedPawn", "ShogiPromotedPawn", "ShogiPawn", "ShogiPawn"}));

    // One square below the top row, so the top row rule drops out of the second turn.
    hero.Place(world.At(2, 3));
    hero.ClearMoves();
    world.game.StartSequence(hero.EndFightingTurn());
    world.RunUntilIdle();
    // Puts the hand and the discards back into the deck and demotes the promoted pawns, so the
    // next turn again deals four promotable cards. Without it the two pawns promoted earlier would
    // distort the count.
    hero.ResetDeck();
    // Taking the log also empties it. The result is dropped here so that the count below covers
    // the second turn alone.
    world.TakeLog();
    world.game.StartSequence(hero.StartFightingTurn());
    world.RunUntilIdle();
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 2)
        << "off the top row: the turn promotes one, and three promotables left promote another";
}

// The plays are chosen so that one rule at a time can fire: first a move that stops short of the
// top row, then a move into it, then a shot from it. Each adds one promotion, taken from the front
// of the four pawns.
TEST(PlayerRuleTest, PlaysPromoteOnTheFirstPlayAndOnEndingInTheTopRowAlsoWhenRanged) {
    HeroWorld world;
    world.character.rules = PlayerRule::PromoteOnPlayingFirstMove |
                            PlayerRule::PromoteOnMovingIntoTopRow |
                            PlayerRule::DirectAttacksAreRanged;
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.king);
    for (int i = 0; i < 4; ++i)
        world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({
        ". . . E .",
        ". . . . .",
        ". . H . .",
        ". . . . .",
        "E . . . .",
    });
    // Seven cards put the whole deck into the hand, so no later draw can disturb the order of the
    // pawns.
    world.Deal(7, 4);

    world.Play("ChessKing", 2, 3);
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 1) << "the first play of the turn";
    world.Play("ChessKing", 2, 4);
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 1) << "moving into the top row";
    // The enemy stands on 3,4, so this is a direct attack and the rule turns it into a shot. The
    // hero stays on 2,4, which shows that the top row rule looks at where the play ends and needs
    // no movement.
    world.Play("ChessKing", 3, 4);
    EXPECT_EQ(hero.GetTile(), &world.At(2, 4)) << "a ranged attack from the top row";
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 1) << "still in the top row";
    EXPECT_EQ(Pieces(hero.Hand),
              (Lines{"ShogiPromotedPawn", "ShogiPromotedPawn", "ShogiPromotedPawn", "ShogiPawn"}));

    // Three pawns are promoted by now, which leaves one promotable card for the grasp to find.
    hero.Place(world.At(2, 3));
    // The direction is stored first and carried out by the sequence started next: from 2,3 one
    // step up to 2,4. No card is played, yet the top row rule still applies.
    hero.TriggerGraspMove({0, 1});
    world.game.StartSequence(hero.ProcessGraspMove());
    world.RunUntilIdle();
    EXPECT_EQ(Count(world.TakeLog(), "PromotedCard"), 1) << "a grasp pulling into the top row";
}

// The rule counts what is left after the play. The king leaves three pawns and one is promoted;
// playing that promoted pawn leaves two, below the limit, and nothing changes.
TEST(PlayerRuleTest, ThreePromotablesLeftInHandAfterAPlayPromoteOne) {
    HeroWorld world;
    world.character.rules = PlayerRule::PromoteOnThreePromotablesInHand;
    world.character.Decklist.emplace_back(world.pieces.king);
    for (int i = 0; i < 3; ++i)
        world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    world.Deal(4, 2);
    world.Play("ChessKing", 1, 1);
    EXPECT_EQ(Pieces(hero.Hand), (Lines{"ShogiPromotedPawn", "ShogiPawn", "ShogiPawn"}));
    world.Play("ShogiPromotedPawn", 1, 2);
    EXPECT_EQ(Pieces(hero.Hand), (Lines{"ShogiPawn", "ShogiPawn"})) << "two are not enough";
}

// The number of plays made on the floor decides the kind of the next one: after 0 plays it moves,
// after 1 it shoots, after 2 it moves again.
TEST(PlayerRuleTest, EveryOtherPlayOfAFloorIsRanged) {
    HeroWorld world;
    world.character.rules = PlayerRule::EveryOtherAttackRanged;
    for (int i = 0; i < 4; ++i)
        world.character.Decklist.emplace_back(world.pieces.king);
    world.game.ChainLevel = 2;
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    world.Deal(4, 4);

    EXPECT_FALSE(hero.IsRanged());
    world.Play("ChessKing", 2, 2);
    EXPECT_EQ(hero.GetTile(), &world.At(2, 2)) << "the first play moves";
    world.TakeLog();
    // The question concerns the coming play, so the answer flips as soon as the first play is
    // finished.
    EXPECT_TRUE(hero.IsRanged());
    world.Play("ChessKing", 2, 3);
    EXPECT_EQ(hero.GetTile(), &world.At(2, 2)) << "the second shoots";
    const Lines log = world.TakeLog();
    EXPECT_EQ(log.front(), "ShotArrow 2,2 2,3");
    EXPECT_EQ(Count(log, "Discarded ChessKing"), 1) << "the card is spent";
    EXPECT_EQ(Count(log, "LostMove"), 1);
    EXPECT_EQ(world.At(2, 2).Blights(), 0) << "a ranged play leaves no blight";
    world.Play("ChessKing", 2, 3);
    EXPECT_EQ(hero.GetTile(), &world.At(2, 3)) << "the third moves";
    // The shot counts like a move: two moves and one shot make 3. If shots were left out, the
    // alternation would stick at the second play.
    EXPECT_EQ(hero.MovesMadeThisFloor(), 3);

    // The count stands at 3, odd like the 1 that made the second play a shot, so the false below
    // comes from the reset starting the alternation over.
    hero.ResetCharges();
    EXPECT_FALSE(hero.IsRanged()) << "every floor starts with a moving play";
}

TEST(PlayerRuleTest, TheSecondKnightOfATurnIsFreeAndTakesTheCantripFromTheThird) {
    HeroWorld world;
    world.character.rules = PlayerRule::CantripAfterTwoKnights;
    for (int i = 0; i < 3; ++i)
        world.character.Decklist.emplace_back(world.pieces.knight);
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"....E", ".....", ".....", ".....", "H...."});
    // Three cards deal the three knights and leave the king in the deck, where it is the card the
    // cantrip can draw.
    world.Deal(3, 3);

    world.Play("ChessKnight", 1, 2);
    EXPECT_EQ(hero.Moves, 2) << "the first knight costs a move";
    ASSERT_EQ(hero.Hand.size(), 2u);
    EXPECT_TRUE(hero.Hand[0]->HasUpgrade(Upgrade::Cantrip));
    EXPECT_TRUE(hero.Hand[1]->HasUpgrade(Upgrade::Cantrip));

    // Both references are taken before the play, because playing the first card shifts the
    // positions in the hand. The deck list owns the cards, so the references stay valid after a
    // card has left the hand.
    Card& second = *hero.Hand[0];
    Card& third = *hero.Hand[1];
    world.Play(second, 2, 4);
    EXPECT_EQ(hero.Moves, 2) << "the second knight is free";
    EXPECT_FALSE(second.HasUpgrade(Upgrade::Cantrip)) << "the character's shop sells no cantrip";
    EXPECT_FALSE(third.HasUpgrade(Upgrade::Cantrip));
    EXPECT_EQ(Pieces(hero.Hand), (Lines{"ChessKnight", "ChessKing"})) << "the cantrip drew";

    // The cantrip has been taken back from this card, so the move is paid for again and the moves
    // go from 2 to 1.
    world.Play(third, 4, 3);
    EXPECT_EQ(hero.Moves, 1) << "the third knight costs a move";
    EXPECT_EQ(hero.PlayedKnightsCount(), 3);
}

// Here the second knight is never played, so the loan has to be taken back by the end of the turn.
// Otherwise the cards would carry a free play into their next hand.
TEST(PlayerRuleTest, KnightCantripsLentForATurnGoWhenItEnds) {
    HeroWorld world;
    world.character.rules = PlayerRule::CantripAfterTwoKnights;
    for (int i = 0; i < 3; ++i)
        world.character.Decklist.emplace_back(world.pieces.knight);
    Player& hero = world.Start({"....E", ".....", ".....", ".....", "H...."});
    world.Deal(3, 3);
    world.Play("ChessKnight", 1, 2);
    Card& lent = *hero.Hand[0];
    ASSERT_TRUE(lent.HasUpgrade(Upgrade::Cantrip));
    hero.ClearMoves();
    world.game.StartSequence(hero.EndFightingTurn());
    world.RunUntilIdle();
    EXPECT_FALSE(lent.HasUpgrade(Upgrade::Cantrip));
    // One knight was played and two were discarded from the hand, which makes three.
    EXPECT_EQ(hero.Discarded.size(), 3u);
}

// Follows the charges from two hits to two free plays. Lives drop from 5 to 3 at once, the charges
// rise from 0 to 2 when the effects end, and two plays bring them back to 0.
TEST(PlayerRuleTest, ABerserkerHurtInTheEnemyTurnPlaysOneFreeCardPerCharge) {
    HeroWorld world;
    world.character.rules = PlayerRule::BerserkerCharges;
    world.character.Lives = 5;
    for (int i = 0; i < 6; ++i)
        world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});

    // Two hits of an enemy turn, each waiting for its attack effect.
    hero.GetAttacked(goodies::Vector2Int{2, 2}, world.game.StartSequence(AttackEffect()));
    hero.GetAttacked(goodies::Vector2Int{2, 2}, world.game.StartSequence(AttackEffect()));
    EXPECT_EQ(hero.Lives, 3) << "the lives are gone at once";
    EXPECT_EQ(hero.Charges, 0) << "the charges come with the hits' events";
    world.RunUntilIdle();
    EXPECT_EQ(hero.Charges, 2);

    world.game.StartSequence(hero.StartFightingTurn());
    world.RunUntilIdle();
    ASSERT_EQ(hero.Hand.size(), 3u);
    for (const Card* card : hero.Hand)
        EXPECT_TRUE(card->HasUpgrade(Upgrade::Cantrip)) << "every drawn card is free";
    // The turn start is run on its own here, without the full turn sequence that opens the input,
    // so the test opens it before playing.
    hero.StartAcceptingInput();

    // The first position is used each time, since the card played before has left the hand. The
    // cantrip also draws, so six kings are enough to keep cards in hand through all three plays.
    world.Play(*hero.Hand[0], 2, 2);
    world.Play(*hero.Hand[0], 2, 3);
    EXPECT_EQ(hero.Moves, 1) << "two free plays";
    EXPECT_EQ(hero.Charges, 0);
    // Includes the cards drawn by the two cantrips: with no charge left, neither old nor new cards
    // stay free.
    for (const Card* card : hero.Hand)
        EXPECT_FALSE(card->HasUpgrade(Upgrade::Cantrip)) << "the charges are spent";
    world.Play(*hero.Hand[0], 2, 4);
    EXPECT_EQ(hero.Moves, 0);
}

TEST(PlayerRuleTest, ABerserkerCantripWithoutAChargeIsReportedAndLeavesTheCounterAtZero) {
    HeroWorld world;
    world.character.rules = PlayerRule::BerserkerCharges;
    // This cantrip belongs to the deck list and was not lent for a charge, so the card can be
    // played as a free one while the counter is at 0.
    world.character.Decklist.emplace_back(world.pieces.king, std::vector{Upgrade::Cantrip});
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    world.Deal(1);
    std::vector<std::string> errors;
    goodies::Log::SetQuiet(true);
    // The listener holds a reference to the local error list, so the previous listener has to be
    // put back before the test ends.
    auto previous = goodies::Log::SetListener([&](goodies::LogLevel level, std::string_view line) {
        if (level == goodies::LogLevel::Error)
            errors.emplace_back(line);
    });
    world.Play("ChessKing", 2, 2);
    goodies::Log::SetListener(previous);
    goodies::Log::SetQuiet(false);
    EXPECT_EQ(errors, (Lines{"[Player.PlayFightingMove] Charges fell below 0!"}));
    EXPECT_EQ(hero.Charges, 0);
    EXPECT_EQ(hero.Moves, 1) << "the play goes on as a cantrip";

    // If the counter had gone down to -1, this lost life would only bring it back to 0 and the
    // hand would get no cantrip. Staying at 0 gives a full charge of 1.
    hero.GetDamaged({0, 1});
    EXPECT_EQ(hero.Charges, 1) << "the next lost life is a whole charge";
    // The card was drawn by the play above and was already in the hand when the damage came, so a
    // new charge also reaches cards that are held.
    EXPECT_TRUE(hero.Hand[0]->HasUpgrade(Upgrade::Cantrip));
}

// The ward appears on the square the hero leaves: the first play goes from 2,1 to 2,2 and leaves
// it on 2,1, while the second, from 2,2 to 2,3, adds none.
TEST(PlayerRuleTest, WardsAreLeftOnlyByTheFirstPlayOfATurnAndOnlyWhenItMoves) {
    HeroWorld world;
    world.character.rules = PlayerRule::SpawnsWards | PlayerRule::DirectAttacksAreRanged;
    for (int i = 0; i < 4; ++i)
        world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    world.Deal(2, 2);
    world.Play("ChessKing", 2, 2);
    world.Play("ChessKing", 2, 3);
    EXPECT_EQ(world.game.GetEnemyManager().WardCount(), 1);
    ASSERT_NE(world.EnemyAt(2, 1), nullptr) << world.Picture();
    EXPECT_EQ(world.EnemyAt(2, 1)->Id(), "EnemyType/Ward");
    EXPECT_EQ(world.TakeLog()[0], "Moved 2,2");

    // A new turn whose first play is ranged: no ward, and none from the second play either.
    hero.ClearMoves();
    world.game.StartSequence(hero.EndFightingTurn());
    world.RunUntilIdle();
    // The hero is on 2,3, so the goblin on 3,4 is one diagonal step away and the first king of
    // this turn becomes a shot.
    world.Spawn(world.goblin, 3, 4);
    world.Deal(2, 2);
    world.Play("ChessKing", 3, 4);
    // One king step from 2,3, the square the shot left the hero on. This play does move, but the
    // turn's first play is already spent, so the count stays at 1.
    world.Play("ChessKing", 1, 4);
    EXPECT_EQ(hero.GetTile(), &world.At(1, 4));
    EXPECT_EQ(world.game.GetEnemyManager().WardCount(), 1);
}

}  // namespace
}  // namespace marchbrute::core
