// The headless host reuses one game for every run it plays. A reused game must play exactly as
// a new one: the same bot with the same seeds makes the same decisions on the same boards,
// raises the same events at the same moments and leaves the same game behind, whatever the
// runs before it did (won, lost, given up in the middle of a fight).

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "core/card.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "core/tile.h"
#include "game/data/game_content.h"
#include "game/headless_host.h"
#include "goodies/random_extensions.h"
#include "run_player.h"
#include "support/run_state.h"

namespace marchbrute {
namespace {

const GameContent& RealGameContent() {
    static const GameContent content = LoadGameContent(MARCHBRUTE_SOURCE_ASSETS "/data");
    return content;
}

// Everything a run shows from outside: what the bot saw at each decision (the simulator's
// trace), the events with their game time since the run's game was made, how the run ended and
// the game it left.
struct PlayedRun {
    std::string trace;
    std::vector<std::string> events;
    std::vector<std::string> end;
};

// Writes the events of every game the host makes into `events`.
class EventRecorder {
  public:
    EventRecorder(HeadlessHost& host, std::vector<std::string>*& events) {
        host.onNewGame = [this, &host, &events](Game& game) {
            subscriptions_.Clear();
            const double made = host.Clock().Now();
            const auto note = [&host, &events, made](std::string what) {
                events->push_back(fmt::format("{:.4f} {}", host.Clock().Now() - made, what));
            };
            subscriptions_ += game.SpawnedPlayer.Subscribe([this, note](core::Player& hero) {
                note("spawned hero " + hero.Id());
                subscriptions_ += hero.LostLife.Subscribe(
                    [note, &hero] { note(fmt::format("lost a life, {} left", hero.Lives)); });
                subscriptions_ += hero.GainedGold.Subscribe(
                    [note, &hero] { note(fmt::format("gold {}", hero.Gold)); });
                subscriptions_ += hero.StartedAcceptingInput.Subscribe(
                    [note, &hero] { note(fmt::format("input, {} moves", hero.Moves)); });
            });
            subscriptions_ += game.StartingFloor.Subscribe(
                [note](const core::Dungeon& dungeon, int floor, bool entering) {
                    note(fmt::format("floor {} of {} {}", floor, dungeon.Id(), entering));
                });
            subscriptions_ += game.ChangedTurn.Subscribe([note] { note("turn"); });
            subscriptions_ += game.WonFloor.Subscribe([note] { note("won the floor"); });
            subscriptions_ += game.WonGame.Subscribe([note] { note("won the game"); });
            subscriptions_ += game.StartingShopping.Subscribe([note] { note("shop"); });
            subscriptions_ += game.FinishedRun.Subscribe([note] { note("finished the run"); });
            subscriptions_ += game.LostGame.Subscribe([note] { note("lost"); });
            subscriptions_ += game.RestartingGame.Subscribe([note] { note("restarting"); });
            subscriptions_ += game.GetEnemyManager().SpawnedEnemy.Subscribe(
                [note](core::Enemy& enemy) { note("spawned " + enemy.Type().Id()); });
            subscriptions_ += game.GetEnemyManager().RemovedEnemy.Subscribe(
                [note](core::Enemy& enemy) { note("removed " + enemy.Type().Id()); });
        };
    }

  private:
    goodies::Subscriptions subscriptions_;
};

// The game as the run left it, down to its generators.
std::vector<std::string> EndState(HeadlessHost& host) {
    Game& game = host.CurrentGame();
    std::vector<std::string> end = fakes::BoardState(game);
    end.push_back(fmt::format("state {} floor {} chain {} seed {} draws {} run seed {}",
                              core::GameStateName(game.State), game.FloorIndex, game.ChainLevel,
                              game.RandomSeed(), game.SeedDraws(), game.CurrentRunSeed()));
    if (core::Player* hero = game.GetPlayer()) {
        for (const std::string& card : fakes::Deal(*hero))
            end.push_back(card);
        end.push_back(fmt::format("lives {}/{} gold {} turns {} kills {}", hero->Lives,
                                  hero->MaxLives, hero->Gold, hero->TotalTurns, hero->TotalKills));
    }
    for (const std::string& offer : fakes::ShopStock(game))
        end.push_back(offer);
    for (const RunRecord& record : game.History().runs) {
        end.push_back(fmt::format("history {} {} floor {} turns {} {}", record.dungeonId,
                                  record.seed, record.floor, record.turns, record.result));
    }
    for (const CharacterProgress& character : game.ProgressData.characters)
        end.push_back(
            fmt::format("unlocked {} ({} dungeons)", character.id, character.dungeons.size()));
    end.push_back(fmt::format("sequences {} restarting {} next sample {} general {}",
                              game.Sequences().RunningCount(), game.isRestarting,
                              game.GameplayRandom().NextRaw(),
                              goodies::RandomExtensions::General()()));
    return end;
}

struct RunPlan {
    sim::RunOptions options;
    int k;
    // Given up after this many turns instead of played to its end; 0 plays it out.
    int abandonAfterTurns = 0;
};

sim::RunOptions Options(std::string policy, std::string dungeon) {
    sim::RunOptions options;
    options.character = "PlayerType/Marchbrute";
    options.dungeon = std::move(dungeon);
    options.policy = std::move(policy);
    options.seed = 1;
    options.trace = true;
    return options;
}

PlayedRun Play(HeadlessHost& host, const RunPlan& plan) {
    PlayedRun run;
    std::vector<std::string>* events = &run.events;
    EventRecorder recorder(host, events);
    testing::internal::CaptureStderr();
    if (plan.abandonAfterTurns == 0) {
        const sim::RunOutcome outcome = sim::PlayRun(host, plan.options, plan.k);
        run.end.push_back(
            fmt::format("{} on floor {} after {} turns, {} kills, {} damage, "
                        "{} gold, {}",
                        outcome.won ? "won" : "lost", outcome.floor, outcome.turns, outcome.kills,
                        outcome.damageTaken, outcome.goldGained, outcome.killer));
    } else {
        // A player who gives up in the middle of a fight: every sequence of the run is still
        // waiting when the next run begins.
        goodies::RandomExtensions::General().seed(static_cast<std::uint32_t>(plan.k));
        Game& game = host.NewGame();
        game.PlayerTypeId = plan.options.character;
        game.DungeonId = plan.options.dungeon;
        game.StartGame(false);
        const auto mayPlay = [&] {
            return game.State == core::GameState::Fighting && game.GetPlayer()->IsAcceptingInput();
        };
        for (int turn = 0; turn < plan.abandonAfterTurns; ++turn) {
            EXPECT_TRUE(host.RunUntil(mayPlay));
            game.SkipTurn();
        }
        EXPECT_TRUE(host.RunUntil(mayPlay));
        game.AbandonRun();
        host.RunUntil([] { return false; }, 3);
    }
    run.trace = testing::internal::GetCapturedStderr();
    for (std::string& line : EndState(host))
        run.end.push_back(std::move(line));
    host.onNewGame = nullptr;
    return run;
}

TEST(HeadlessHostTest, AReusedGamePlaysEveryRunAsANewGameDoes) {
    const GameData& data = RealGameContent().data;
    const std::vector<RunPlan> plans{
        {Options("greedy", "Dungeon/Fortress"), 0}, {Options("greedy", "Dungeon/Fortress"), 1},
        {Options("random", "Dungeon/Caves"), 2, 3}, {Options("greedy", "Dungeon/Abyss"), 3},
        {Options("random", "Dungeon/Tutorial"), 4}, {Options("expert", "Dungeon/Caves"), 5},
        {Options("random", "Dungeon/Abyss"), 6},    {Options("greedy", "Dungeon/Caves"), 7, 1},
        {Options("greedy", "Dungeon/Caves"), 8},
    };
    HeadlessHost reused(data, 0.05);
    bool someWon = false;
    bool someLost = false;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        HeadlessHost fresh(data, 0.05);
        const PlayedRun expected = Play(fresh, plans[i]);
        const PlayedRun actual = Play(reused, plans[i]);
        const std::string what =
            fmt::format("run {} ({} in {})", i, plans[i].options.policy, plans[i].options.dungeon);
        EXPECT_FALSE(expected.events.empty()) << what;
        EXPECT_EQ(actual.trace, expected.trace) << what << ": the bot saw other boards";
        EXPECT_EQ(actual.events, expected.events) << what << ": other events";
        EXPECT_EQ(actual.end, expected.end) << what << ": the run ended otherwise";
        someWon = someWon || expected.end.front().starts_with("won");
        someLost = someLost || expected.end.front().starts_with("lost");
    }
    EXPECT_TRUE(someWon) << "no run before another was won";
    EXPECT_TRUE(someLost) << "no run before another was lost";
}

}  // namespace
}  // namespace marchbrute
