/*
 * Queues coroutine reactions on a game context, processes them with a manual clock, and checks
 * their order, their timing and what becomes of the hero's input, the floor and the run. The
 * fixture builds a floor in the fighting state with two goblins, an obstacle and a hero who has
 * two moves left and accepts input. Reactions note their steps in a journal stamped with game
 * time. Queueing alone runs nothing: a test starts the processing as a sequence and then advances
 * the driver, which resumes the reactions as their waits run out.
 */
#include "core/game_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"

namespace marchbrute::core {
namespace {

using goodies::Sequence;

// What the triggers of a test did, with the game time of each step.
struct Journal {
    goodies::ManualClock* clock;
    std::vector<std::string> lines;
    void Write(const std::string& line) {
        // Time is written in whole tenths of a second, rounded to the nearest. Adding 0.5 before
        // the cast matters because summed float waits can end just short of a tenth: 0.5999 gives
        // 6.499 and so 6, where plain truncation would give 5.
        lines.push_back(line + " @" + std::to_string(static_cast<int>(clock->Now() * 10 + 0.5)));
    }
};

// The name is taken by value so that the coroutine keeps its own copy. A reference to the caller's
// temporary string would dangle by the time the reaction runs. The journal is only pointed to and
// has to outlive the reaction.
Sequence Reaction(Journal* journal, std::string name, float seconds) {
    journal->Write(name + " starts");
    co_await goodies::CachedWaits::WaitForSeconds(seconds);
    journal->Write(name + " ends");
}

// A reaction that queues another one while it runs.
Sequence QueueingReaction(GameContext* game, Journal* journal) {
    journal->Write("b starts");
    // By now c is already waiting, so the late reaction goes behind it and does not run straight
    // after this one.
    game->QueueMidTurnTrigger(Reaction(journal, "late", 0.1f));
    co_await goodies::CachedWaits::WaitForSeconds(0.2f);
    journal->Write("b ends");
}

// A reaction that kills every enemy and wins the floor.
Sequence WinningReaction(GameContext* game, Journal* journal) {
    co_await goodies::CachedWaits::WaitForSeconds(0.2f);
    for (Enemy* enemy : game->GetEnemyManager().Enemies())
        enemy->GetDamaged({0, 1});
    // The deaths have to be resolved before the win is tried, since a floor with goblins still
    // standing is not won.
    game->GetEnemyManager().ProcessDeaths();
    journal->Write(game->TryTriggerWin() ? "won" : "not won");
}

Sequence LethalReaction(Player* hero) {
    co_await goodies::CachedWaits::WaitForSeconds(0.1f);
    // The loop relies on each hit lowering the lives, and stops as soon as none are left.
    while (hero->Lives > 0)
        hero->GetDamaged({0, 1});
}

// A fighting floor with two goblins and a rock, and a hero with moves left.
class MidTurnTest : public ::testing::Test {
  protected:
    MidTurnTest() : game(clock), driver(game.Sequences(), clock) {
        // The board and the managers have to exist before the hero is placed and the enemies are
        // spawned on its squares.
        game.BuildBoardAndManagers();
        game.State = GameState::Fighting;
        character.Lives = 3;
        hero = &game.CreatePlayer(character, nullptr);
        hero->Place(game.GetBoard().At(2, 0));
        rock.isObstacle = true;
        auto& enemies = game.GetEnemyManager();
        enemies.SpawnEnemy(goblin, game.GetBoard().At(1, 4), nullptr, nullptr);
        enemies.SpawnEnemy(goblin, game.GetBoard().At(3, 4), nullptr, nullptr);
        enemies.SpawnEnemy(rock, game.GetBoard().At(2, 2), nullptr, nullptr);
        // Two moves are granted because input comes back after the reactions only while the hero
        // has moves left.
        hero->GainMove();
        hero->GainMove();
        hero->StartAcceptingInput();
        subscriptions += game.LostGame.Subscribe([this] { ++losses; });
        subscriptions += game.WonFloor.Subscribe([this] { ++wins; });
        // Subscribed after the hero has started accepting input, so the counter stays at 0 for
        // that first start and counts only the times input is given back.
        subscriptions += hero->StartedAcceptingInput.Subscribe([this] { ++inputsGivenBack; });
    }

    goodies::ManualClock clock;
    GameContext game;
    goodies::ManualDriver driver;
    Journal journal{&clock, {}};
    PlayerType character{"Marchbrute"};
    EnemyType goblin{"Goblin"};
    EnemyType rock{"Rock"};
    Player* hero = nullptr;
    goodies::Subscriptions subscriptions;
    int losses = 0;
    int wins = 0;
    int inputsGivenBack = 0;
};

TEST_F(MidTurnTest, TriggersRunOneAfterTheOtherInQueueOrder) {
    game.QueueMidTurnTrigger(Reaction(&journal, "a", 0.2f));
    game.QueueMidTurnTrigger(QueueingReaction(&game, &journal));
    game.QueueMidTurnTrigger(Reaction(&journal, "c", 0.2f));
    EXPECT_EQ(journal.lines.size(), 0u) << "queued reactions wait for the processing";

    auto processing = game.StartSequence(game.ProcessMidTurnTriggers(false));
    // The driver has not run yet, so this shows that starting the sequence is enough to switch
    // input off.
    EXPECT_FALSE(hero->IsAcceptingInput()) << "input stops while reactions run";
    EXPECT_TRUE(game.IsProcessingMidTurnTriggers);
    driver.RunUntilIdle();

    EXPECT_TRUE(processing.IsDone());
    // The waits add up without gaps: a takes 0.2 seconds, b and c take 0.2 each, and the late
    // reaction takes 0.1, which ends at 0.7.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a starts @0", "a ends @2", "b starts @2",
                                                       "b ends @4", "c starts @4", "c ends @6",
                                                       "late starts @6", "late ends @7"}));
    EXPECT_FALSE(game.IsProcessingMidTurnTriggers);
    EXPECT_TRUE(hero->IsAcceptingInput()) << "moves are left, so input comes back";
    EXPECT_EQ(inputsGivenBack, 1);
}

TEST_F(MidTurnTest, WithoutMovesLeftInputStaysOff) {
    // Clearing the moves is the one difference from the fixture's setup, so it alone decides that
    // input is not given back.
    hero->ClearMoves();
    game.QueueMidTurnTrigger(Reaction(&journal, "a", 0.1f));
    game.StartSequence(game.ProcessMidTurnTriggers(false));
    driver.RunUntilIdle();
    EXPECT_FALSE(game.IsProcessingMidTurnTriggers);
    EXPECT_FALSE(hero->IsAcceptingInput());
    EXPECT_EQ(inputsGivenBack, 0);
}

TEST_F(MidTurnTest, PurifyCleansTheHerosSquareAfterTheLastReactionAndRunsNothingItQueues) {
    Tile& square = *hero->GetTile();
    for (int i = 0; i < 4; ++i)
        square.AddBlight(true);
    double purifiedAt = -1;
    subscriptions += hero->PurifiedTile.Subscribe([&] {
        purifiedAt = clock.Now();
        // Queued from inside the purification, when the queue has already been worked off. It is
        // left for a later processing, which is why the count below is 1 and the journal has no
        // line for it.
        game.QueueMidTurnTrigger(Reaction(&journal, "after purify", 0.1f));
    });
    game.QueueMidTurnTrigger(Reaction(&journal, "a", 0.3f));
    game.StartSequence(game.ProcessMidTurnTriggers(true));
    driver.RunUntilIdle();

    // The reaction ends at 0.3, and the further 0.1 gives 0.4. Of the four blight added above, 4 -
    // 3 = 1 remains.
    EXPECT_NEAR(purifiedAt, 0.4, 1e-6) << "0.1 second after the last reaction ended";
    EXPECT_EQ(square.Blights(), 1) << "purifying removes three blight";
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"a starts @0", "a ends @3"}));
    EXPECT_EQ(game.MidTurnTriggerCount(), 1u) << "the purification's reaction waits";
    EXPECT_TRUE(hero->IsAcceptingInput());
}

TEST_F(MidTurnTest, AWinEmptiesTheQueueAndEndsTheHerosTurn) {
    game.QueueMidTurnTrigger(WinningReaction(&game, &journal));
    game.QueueMidTurnTrigger(Reaction(&journal, "never", 0.1f));
    game.StartSequence(game.ProcessMidTurnTriggers(false));
    driver.RunUntilIdle();

    EXPECT_EQ(journal.lines, (std::vector<std::string>{"won @2"}))
        << "reactions still queued when the floor is won never run";
    EXPECT_EQ(game.MidTurnTriggerCount(), 0u);
    EXPECT_EQ(game.State, GameState::WinningFloor);
    EXPECT_EQ(game.GetEnemyManager().Enemies().size(), 0u) << "the rock is cleared too";
    EXPECT_FALSE(game.IsProcessingMidTurnTriggers);
    EXPECT_FALSE(hero->IsAcceptingInput()) << "no input on a won floor, whatever moves are left";
}

TEST_F(MidTurnTest, DeathDuringReactionsLosesTheRunAndInputNeverComesBack) {
    game.QueueMidTurnTrigger(LethalReaction(hero));
    game.StartSequence(game.ProcessMidTurnTriggers(false));
    // The hero dies at 0.1, so the loss is due at 0.1 + 1.5 = 1.6. Stopping the clock at 1.5 looks
    // at the run just before that.
    driver.RunFor(1.5);
    EXPECT_EQ(losses, 0) << "the loss waits 1.5 seconds after the reactions";
    EXPECT_EQ(game.State, GameState::Fighting);
    driver.RunUntilIdle();
    EXPECT_NEAR(clock.Now(), 1.6, 1e-6);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(game.State, GameState::Losing);
    EXPECT_TRUE(game.IsProcessingMidTurnTriggers) << "the flag stays set: the turn never ends";
    EXPECT_FALSE(hero->IsAcceptingInput());
    EXPECT_EQ(inputsGivenBack, 0);
}

TEST_F(MidTurnTest, WinAndLossAreIdempotent) {
    EXPECT_FALSE(game.TryTriggerWin()) << "two goblins still stand";
    EXPECT_EQ(game.FloorIndex, 0);

    for (Enemy* enemy : game.GetEnemyManager().Enemies()) {
        if (!enemy->Type().isObstacle)
            enemy->GetDamaged({0, 1});
    }
    game.GetEnemyManager().ProcessDeaths();
    EXPECT_EQ(game.GetEnemyManager().EnemiesCount(), 0) << "the rock does not count";
    // Queued before the win, so that the zero count below shows the win emptying the queue outside
    // any processing too.
    game.QueueMidTurnTrigger(Reaction(&journal, "dropped", 0.1f));
    EXPECT_TRUE(game.TryTriggerWin());
    EXPECT_FALSE(game.TryTriggerWin()) << "the floor is already being won";
    EXPECT_EQ(game.FloorIndex, 1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(game.MidTurnTriggerCount(), 0u);

    // A loss still takes effect on a floor that is being won, and the second call raises no
    // further event.
    game.TriggerLoss();
    game.TriggerLoss();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(game.State, GameState::Losing);
}

}  // namespace
}  // namespace marchbrute::core
