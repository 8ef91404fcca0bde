// The hero's turn cycle and state beyond the basics: hits whose events wait for the attack
// effect, the tutorial's protections, the life display, a turn without lives, the end of a
// turn, the shopping phase and the deck's reset.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/player.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"
#include "support/hero_world.h"

namespace marchbrute::core {
namespace {

using fakes::HeroWorld;
using goodies::Vector2Int;
using Lines = std::vector<std::string>;

goodies::Sequence AttackEffect() {
    co_await goodies::CachedWaits::WaitForSeconds(0.4f);
}

// A hit is split in two: shields, lives and totals change inside the call, while the events wait
// for the sequence passed in. Code that checks for a loss can therefore rely on the values before
// anything is shown.
TEST(PlayerTurnTest, HeldBackHitsChangeTheValuesAtOnceAndRaiseTheirEventsWhenTheEffectLands) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    hero.GainShield(false);
    Lines hits;
    auto a = hero.GotHitInShield.Subscribe(
        [&](Unit&, Vector2Int d) { hits.push_back("HitInShield " + fakes::Square(d)); });
    // Drops the entry of the gained shield, so the log below holds nothing but the hits.
    world.TakeLog();

    // Two attacks of one enemy turn: the first takes the shield, the second a life.
    hero.GetAttacked(Vector2Int{2, 2}, world.game.StartSequence(AttackEffect()));
    // The shield was already gone when this call came, although its event is still pending, so
    // this hit reaches the lives.
    hero.GetAttacked(Vector2Int{1, 1}, world.game.StartSequence(AttackEffect()));
    EXPECT_EQ(hero.Shields, 0);
    EXPECT_EQ(hero.Lives, 2);
    EXPECT_EQ(hero.TotalDamageShielded, 1);
    EXPECT_EQ(hero.TotalDamageTaken, 1);
    EXPECT_TRUE(world.TakeLog().empty()) << "nothing is shown before the attacks land";
    EXPECT_TRUE(hits.empty());

    world.RunUntilIdle();
    // Both effects were started at time 0 and run side by side, which ends at 0.4 and not at 0.8
    // seconds.
    EXPECT_NEAR(world.clock.Now(), 0.4, 1e-6);
    // The hero stands on 2,1, so the source 1,1 gives the direction 1,0 and the source 2,2 gives
    // 0,-1. The events keep the order of the hits.
    EXPECT_EQ(world.TakeLog(), (Lines{"LostShield", "HeroDamaged 1,0", "LostLife"}));
    EXPECT_EQ(hits, (Lines{"HitInShield 0,-1"})) << "direction = the hero's square - the source";
}

TEST(PlayerTurnTest, TheTutorialGivesGoldAShorterFirstHandAndNoDeath) {
    HeroWorld world;
    // The dungeon is set before the hero is created, because the starting gold is granted at that
    // moment.
    world.game.DungeonId = world.tutorial.Id();
    world.game.dungeon = &world.tutorial;
    world.character.Lives = 1;
    for (int i = 0; i < 6; ++i)
        world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    int avoided = 0;
    auto a = hero.AvoidedDeath.Subscribe([&] { ++avoided; });
    EXPECT_EQ(hero.Gold, 10);

    // A hit without an effect to wait for raises its events inside the call, so the avoided death
    // can be counted without running the clock.
    hero.GetDamaged({0, 1});
    EXPECT_EQ(hero.Lives, 1);
    EXPECT_EQ(avoided, 1);
    hero.GetDamaged({0, 1}, world.game.StartSequence(AttackEffect()));
    EXPECT_EQ(hero.Lives, 1) << "the last life is kept at once: no loss check can end the tutorial";
    world.RunUntilIdle();
    EXPECT_EQ(hero.Lives, 1);
    EXPECT_EQ(avoided, 2);
    // The hits are still reported to the display, but no lost life follows them.
    EXPECT_EQ(world.TakeLog(), (Lines{"HeroDamaged 0,1", "HeroDamaged 0,1"})) << "no life lost";

    // Three cards minus one gives two. Starting this turn also ends the first-turn state, so the
    // next hand is back to three.
    world.game.StartSequence(hero.StartFightingTurn());
    world.RunUntilIdle();
    EXPECT_EQ(hero.Hand.size(), 2u) << "the very first tutorial hand is one card short";
    EXPECT_FALSE(hero.IsFirstTurn());
    hero.ClearMoves();
    world.game.StartSequence(hero.EndFightingTurn());
    world.RunUntilIdle();
    world.game.StartSequence(hero.StartFightingTurn());
    world.RunUntilIdle();
    EXPECT_EQ(hero.Hand.size(), 3u);
}

TEST(PlayerTurnTest, TheLifeDisplayIsBuiltEmptyLivesFirstThenTheFilledOnes) {
    HeroWorld world;
    world.character.Lives = 3;
    world.character.Decklist.emplace_back(world.pieces.king);
    // This chain level starts the hero with 2 of 3 lives, so the number of empty slots and the
    // number of filled ones differ and can be told apart.
    world.game.ChainLevel = 6;
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    Lines shown;
    auto a = hero.GainedEmptyMaxLife.Subscribe(
        [&] { shown.push_back("empty " + std::to_string(world.clock.Now())); });
    auto b = hero.GainedLife.Subscribe(
        [&] { shown.push_back("life " + std::to_string(world.clock.Now())); });

    world.game.StartSequence(hero.PrepareGame(2.0f));
    world.RunUntilIdle();

    // The delay of 2 seconds comes first, then three empty slots 0.05 apart, and from 2.15 on two
    // lives 0.1 apart. The text has six decimals because std::to_string prints them.
    EXPECT_EQ(shown, (Lines{"empty 2.000000", "empty 2.050000", "empty 2.100000", "life 2.150000",
                            "life 2.250000"}));
    EXPECT_EQ(hero.Lives, 2) << "the display shows the values; it changes none";
}

TEST(PlayerTurnTest, AHeroWithoutLivesLosesTheRunWhenItsTurnStartsAndNoTurnRunsOutsideAFight) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    int lost = 0;
    auto a = world.game.LostGame.Subscribe([&] { ++lost; });
    // Set directly, so no damage event runs and the start of the turn is the place that has to
    // notice the loss.
    hero.Lives = 0;
    auto turn = world.game.StartSequence(hero.ProcessFightingTurn());
    world.RunUntilIdle();
    EXPECT_EQ(world.game.State, GameState::Losing);
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(turn.IsDone());
    EXPECT_FALSE(hero.IsAcceptingInput());
    EXPECT_TRUE(hero.Hand.empty());
    // The check comes before anything is dealt: no hand, no open input and no turn counted.
    EXPECT_EQ(hero.TotalTurns, 0);

    // The state is now Losing, so the sequence finishes on its first step and needs no run of the
    // clock.
    auto another = world.game.StartSequence(hero.ProcessFightingTurn());
    EXPECT_TRUE(another.IsDone()) << "outside a fight the turn ends at once";
}

// Runs the same turn end for two characters. A cantrip is taken from the discarded card unless the
// character's upgrade pool offers cantrips, in which case the card may own it and keeps it.
TEST(PlayerTurnTest, TheEndOfATurnTakesLentCantripsAndReportsUnstuckThenEnded) {
    for (const bool shopSellsCantrips : {false, true}) {
        HeroWorld world;
        if (shopSellsCantrips)
            world.character.UpgradePool = {Upgrade::Cantrip};
        for (int i = 0; i < 3; ++i)
            world.character.Decklist.emplace_back(world.pieces.king);
        Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
        world.Deal(3, 2);
        // The middle of three cards has the same position in the pile whether the hand is
        // discarded from the front or from the back, so index 1 below is this card.
        hero.Hand[1]->GainUpgrade(Upgrade::Cantrip);
        hero.TriggeredCantripThisTurn = true;
        Lines order;
        auto a = hero.GotUnstuck.Subscribe([&] { order.push_back("GotUnstuck"); });
        auto b = hero.EndedFightingTurn.Subscribe([&] { order.push_back("Ended"); });
        auto c = hero.DiscardedSomeCard.Subscribe([&](Card&) { order.push_back("Discarded"); });

        world.game.StartSequence(hero.EndFightingTurn());
        world.RunUntilIdle();

        // The hand has to be gone before the hero counts as unstuck, and the end of the turn is
        // reported last, so its listeners see a finished turn.
        EXPECT_EQ(order, (Lines{"Discarded", "Discarded", "Discarded", "GotUnstuck", "Ended"}));
        EXPECT_EQ(hero.Moves, 0) << "moves left over are lost";
        EXPECT_FALSE(hero.TriggeredCantripThisTurn);
        EXPECT_FALSE(hero.PlayedMoveThisTurn());
        EXPECT_EQ(hero.Discarded[1]->HasUpgrade(Upgrade::Cantrip), shopSellsCantrips);
    }
}

TEST(PlayerTurnTest, TheShoppingPhaseWalksWithTheShoppingHandUntilTheStairs) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.pawn);
    Player& hero = world.Start({".....", ".....", ".....", ".H...", "....."});
    world.game.State = GameState::Shopping;
    hero.GetTrapped();
    hero.GainShield(false);

    auto shopping = world.game.StartSequence(hero.ProcessShopping());
    // Checked before the clock runs: the trap, the shield and the hero's square are settled on the
    // first step of the phase, ahead of the deal.
    EXPECT_FALSE(hero.IsTrapped);
    EXPECT_EQ(hero.Shields, 0);
    EXPECT_EQ(hero.GetTile(), &world.game.GetBoard().FloorEntranceTile());
    world.RunUntilIdle();
    ASSERT_EQ(hero.Hand.size(), 1u);
    // The deck holds a single pawn, so a king in the hand shows that the shopping hand does not
    // come from the deck.
    EXPECT_EQ(hero.Hand[0]->GetPiece().Id(), "Piece/ChessKing");
    EXPECT_TRUE(hero.IsAcceptingInput());
    EXPECT_FALSE(shopping.IsDone());

    hero.PlayCard(*hero.Hand[0], world.At(2, 1));
    world.RunUntilIdle();
    EXPECT_FALSE(shopping.IsDone()) << "the portal only ends the victory floor";
    // Moves the hero without playing a card. Standing on the exit tile is what ends the phase.
    hero.Move(world.game.GetBoard().FloorExitTile());
    world.RunUntilIdle();
    EXPECT_TRUE(shopping.IsDone());
    EXPECT_TRUE(hero.Hand.empty());
    EXPECT_TRUE(hero.Discarded.empty()) << "the shopping hand never joins the discard pile";
    EXPECT_FALSE(hero.IsAcceptingInput());
}

TEST(PlayerTurnTest, ResettingTheDeckDemotesEveryCardAndRestoresTheDeckListOrder) {
    HeroWorld world;
    world.character.Decklist.emplace_back(world.pieces.king);
    world.character.Decklist.emplace_back(world.pieces.pawn);
    world.character.Decklist.emplace_back(world.pieces.queen);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    // Leaves one card in each place: after the pawn is promoted and discarded, the king is in the
    // hand, the pawn in the discards and the queen in the deck.
    world.Deal(2);
    hero.Hand[1]->Promote();
    hero.Discard(*hero.Hand[1], true);
    int reshuffled = 0;
    auto a = hero.Discarded[0]->Reshuffled.Subscribe([&] { ++reshuffled; });

    // Works at once, without a sequence. The pawn returns from the discards to index 1, between
    // king and queen as in the deck list, and under its unpromoted piece.
    hero.ResetDeck();

    EXPECT_EQ(reshuffled, 1);
    EXPECT_TRUE(hero.Discarded.empty());
    ASSERT_EQ(hero.Deck.size(), 3u);
    EXPECT_EQ(hero.Deck[1]->GetPiece().Id(), "Piece/ShogiPawn");
    EXPECT_EQ(hero.Deck[2]->GetPiece().Id(), "Piece/ChessQueen");
}

TEST(PlayerTurnTest, DiscardingAtRandomDrawsFromTheGameplayGenerator) {
    HeroWorld world;
    for (int i = 0; i < 3; ++i)
        world.character.Decklist.emplace_back(world.pieces.king);
    Player& hero = world.Start({"E....", ".....", ".....", "..H..", "....."});
    hero.DiscardRandom();
    EXPECT_TRUE(hero.Discarded.empty()) << "an empty hand discards nothing";

    // Fixes the seed right before the deal and the discard. The deal must not draw from this
    // generator, or the discard would no longer get its first number.
    world.game.RefreshRandom(7);
    world.Deal(3);
    hero.DiscardRandom();
    // The same seed again replays that first number. The upper bound 3 is exclusive, so the result
    // is a valid index from 0 to 2.
    world.game.RefreshRandom(7);
    const std::size_t expected = static_cast<std::size_t>(world.game.GameplayRandom().Next(0, 3));
    ASSERT_EQ(hero.Discarded.size(), 1u);
    // The whole deck was dealt in order, so a position in the hand equals a position in the deck
    // list. The cards are compared by address because all three are kings.
    EXPECT_EQ(hero.Discarded[0], hero.Decklist[expected].get());
    EXPECT_EQ(hero.Hand.size(), 2u);
}

}  // namespace
}  // namespace marchbrute::core
