/*
 * Exercises the hero's turns, deck, lives and shields inside a real game context whose clock is
 * moved by hand. The fixture builds the board, puts the game into its fighting state and fills a
 * deck of five recognisable pieces; a helper then creates the hero, places it and records two of
 * its events in a shared log. Tests of a turn start it as a sequence, look at what has changed
 * before any time passes, and then let the driver run until nothing is left to do. That split
 * matters, because some values change at once while the matching events follow later.
 */
#include "core/player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "core/run_save_data.h"
#include "core/tile.h"

namespace marchbrute::core {
namespace {

// A fighting context with a character of five distinct one-step pieces, three cards a hand.
class PlayerTest : public ::testing::Test {
  protected:
    // Members are initialised in the order they are declared: the clock comes first because the
    // game needs it, and the driver last because it needs both.
    PlayerTest() : game(clock), driver(game.Sequences(), clock) {
        // The board has to exist before a hero is made, since the helper places the hero on one of
        // its tiles.
        game.BuildBoardAndManagers();
        game.State = GameState::Fighting;
        for (int i = 0; i < 5; ++i) {
            // Held by pointer so that a piece keeps its address while the vector grows. The number
            // in the name makes the order of a deal readable.
            pieces.push_back(std::make_unique<Piece>("Step" + std::to_string(i)));
            pieces.back()->moves.push_back({.direction = {0, 1}});
            character.Decklist.emplace_back(*pieces.back());
        }
        character.Lives = 3;
        character.HandSize = 3;
        character.Moves = 3;
    }

    // Without a record the hero starts a new run from the character; with one, its lives, gold,
    // kills and upgrades come from the record.
    Player& MakeHero(const RunSaveData* runData = nullptr) {
        Player& hero = game.CreatePlayer(character, runData);
        hero.Place(game.GetBoard().At(2, 0));
        subscriptions += hero.LostMove.Subscribe([this] { log.push_back("lost move"); });
        subscriptions += hero.StoppedAcceptingInput.Subscribe([this] { log.push_back("stopped"); });
        return hero;
    }
    static std::vector<std::string> Names(const std::vector<Card*>& cards) {
        std::vector<std::string> names;
        for (const Card* card : cards)
            names.emplace_back(card->GetPiece().AssetName());
        return names;
    }

    goodies::ManualClock clock;
    GameContext game;
    goodies::ManualDriver driver;
    std::vector<std::unique_ptr<Piece>> pieces;
    PlayerType character{"Marchbrute"};
    std::vector<std::string> log;
    // Declared last and therefore destroyed first, while the log used by the callbacks and the
    // game that raises the events still exist.
    goodies::Subscriptions subscriptions;
};

TEST_F(PlayerTest, ATurnDealsMovesAndAHandAndDiscardsItLastCardFirst) {
    Player& hero = MakeHero();
    hero.GainShield(false);
    std::vector<std::string> discarded;
    subscriptions += hero.DiscardedSomeCard.Subscribe(
        [&](Card& card) { discarded.emplace_back(card.GetPiece().AssetName()); });
    auto turn = game.StartSequence(hero.ProcessFightingTurn());
    EXPECT_TRUE(hero.IsAcceptingInput()) << "input opens while the turn is dealt";
    // Nothing has waited yet: the turn has given the first of three moves and already cleared the
    // shield, and the rest follows as time runs.
    EXPECT_EQ(hero.Moves, 1);
    EXPECT_EQ(hero.Shields, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(hero.Moves, 3);
    EXPECT_EQ(Names(hero.Hand), (std::vector<std::string>{"Step0", "Step1", "Step2"}));
    EXPECT_FALSE(turn.IsDone()) << "the turn waits for the person";

    // Gives up the three moves one by one, with an event for each, and then closes the input. All
    // of it happens before the driver runs again; the discarding needs time.
    hero.SkipTurn();
    EXPECT_EQ(log, (std::vector<std::string>{"lost move", "lost move", "lost move", "stopped"}));
    driver.RunUntilIdle();
    EXPECT_TRUE(turn.IsDone());
    EXPECT_EQ(discarded, (std::vector<std::string>{"Step2", "Step1", "Step0"}));
    EXPECT_EQ(hero.Discarded.size(), 3u);
    EXPECT_EQ(hero.TotalTurns, 1);
}

TEST_F(PlayerTest, TheSecondHandReshufflesTheDiscardsWhenTheDeckRunsDry) {
    Player& hero = MakeHero();
    int reshuffled = 0;
    for (const auto& card : hero.Decklist)
        subscriptions += card->Reshuffled.Subscribe([&] { ++reshuffled; });
    game.StartSequence(hero.ProcessFightingTurn());
    // Ended before the deal is done: the turn still discards the whole hand it dealt.
    hero.SkipTurn();
    driver.RunUntilIdle();
    EXPECT_TRUE(hero.Hand.empty());
    EXPECT_EQ(hero.Moves, 0);
    game.StartSequence(hero.ProcessFightingTurn());
    driver.RunUntilIdle();
    ASSERT_EQ(hero.Hand.size(), 3u);
    // The first hand took Step0 to Step2, so two cards are left. The third card comes from the
    // reshuffled discards and is checked by count, not by name.
    EXPECT_EQ(Names(hero.Hand)[0], "Step3");
    EXPECT_EQ(Names(hero.Hand)[1], "Step4");
    EXPECT_EQ(reshuffled, 3) << "the three discarded cards went back";
    EXPECT_EQ(hero.Deck.size() + hero.Hand.size() + hero.Discarded.size(), 5u);
}

// Three cards minus one gives two, and dealing the hand uses up the trap.
TEST_F(PlayerTest, ATrappedHeroDrawsOneCardLessOnce) {
    Player& hero = MakeHero();
    hero.GetTrapped();
    game.StartSequence(hero.ProcessFightingTurn());
    driver.RunUntilIdle();
    EXPECT_EQ(hero.Hand.size(), 2u);
    EXPECT_FALSE(hero.IsTrapped);
}

TEST_F(PlayerTest, LivesFollowTheChainAndTheRunRecord) {
    game.ChainLevel = 6;
    Player& fresh = MakeHero();
    // At this chain level a new run starts with one life missing, 2 of 3. The saved run below
    // keeps its single life as recorded.
    EXPECT_EQ(fresh.Lives, 2);
    EXPECT_EQ(fresh.MaxLives, 3);

    RunSaveData saved;
    saved.lives = 1;
    saved.maxLives = 5;
    saved.gold = 7;
    saved.totalKills = 4;
    // The record names two of the five cards. An upgrade name that is not known is dropped while
    // the known one beside it is kept, and the third card stays plain.
    saved.decklist = {{"Piece/Step0", {"Shield"}}, {"Piece/Step1", {"Purify", "Nonsense"}}};
    Player& continued = MakeHero(&saved);
    EXPECT_EQ(continued.Lives, 1);
    EXPECT_EQ(continued.MaxLives, 5);
    EXPECT_EQ(continued.Gold, 7);
    EXPECT_EQ(continued.TotalKills, 4);
    EXPECT_TRUE(continued.Decklist[0]->HasUpgrade(Upgrade::Shield));
    EXPECT_EQ(continued.Decklist[1]->Upgrades(), (std::vector<Upgrade>{Upgrade::Purify}));
    EXPECT_FALSE(continued.Decklist[2]->HasAnyUpgrades());
}

TEST_F(PlayerTest, HitsTakeShieldsFirstAndHealingNeverOverfills) {
    Player& hero = MakeHero();
    int gained = 0;
    subscriptions += hero.GainedLife.Subscribe([&] { ++gained; });
    hero.GainShield(true);
    hero.GainShield(true);
    hero.GetAttacked({2, 1}, true);
    EXPECT_EQ(hero.Shields, 1);
    EXPECT_EQ(hero.Lives, 3);
    EXPECT_EQ(hero.TotalDamageShielded, 1);

    hero.GainLife();
    hero.HealAllLives(0.5f);
    EXPECT_EQ(gained, 0) << "full lives gain nothing";
    EXPECT_EQ(game.Sequences().RunningCount(), 0u) << "and start no sequence";

    // The remaining shield would absorb the first hit. With it gone, both hits cost a life, 3 to
    // 1, so healing has two lives to restore and two events to raise.
    hero.ClearShields();
    hero.GetDamaged({0, 1});
    hero.GetDamaged({0, 1});
    hero.HealAllLives(0.5f);
    EXPECT_EQ(hero.Lives, 3) << "lives are full at once";
    driver.RunUntilIdle();
    EXPECT_EQ(gained, 2) << "and the display fills up afterwards";
}

}  // namespace
}  // namespace marchbrute::core
