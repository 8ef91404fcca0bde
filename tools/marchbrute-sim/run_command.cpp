#include "run_command.h"
#include "data_folder.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "bot_policy.h"
#include "core/board.h"
#include "core/card.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"
#include "core/traits/grasp.h"
#include "game/data/asset_load_error.h"
#include "game/data/game_content.h"
#include "game/headless_host.h"
#include "game/run_seed.h"
#include "goodies/event.h"
#include "goodies/log.h"
#include "goodies/random_extensions.h"

namespace marchbrute::sim {

namespace {

using core::GameState;

constexpr std::string_view RunUsage =
    "usage: marchbrute-sim run --character ID --dungeon ID --chain C --runs N --seed S\n"
    "                          [--run-seed TEXT] [--policy random|greedy|expert] [--data DIR]\n"
    "                          [--trace on]\n"
    "  plays N whole runs headless with a bot and prints a JSON summary. Run k is seeded\n"
    "  from S and k, so the same arguments always print the same summary.\n"
    "  --run-seed plays every run from that run seed, as the dungeon screen's seed does:\n"
    "  the same floors and shops for every run and every player (S may then be left out).\n"
    "  random: a random legal play; greedy: one play ahead (kills, safe squares, purchases);\n"
    "  expert: the whole turn planned (every order of the plays, the enemies' next aims).\n"
    "  DIR is the authored data folder (default: the source tree's assets/data).\n"
    "  --trace on writes every decision, with the board, to standard error.\n";

// A run the bot has not finished in this many turns counts as lost: it is stuck.
constexpr int MaxTurns = 500;
// Decisions without a turn going by: a bot that keeps choosing plays that change nothing.
constexpr int MaxDecisionsPerTurn = 200;
// Game time the bot waits for the board to settle once it may play.
constexpr double MaxSettleSeconds = 20.0;
// Frames between two decisions before a run is declared stalled.
constexpr std::size_t MaxFramesPerDecision = 200'000;
// Predicate waits are polled once per frame; the bot's game needs no finer grain than this.
constexpr double FrameStep = 0.05;

int Usage(std::string_view problem) {
    std::cerr << "marchbrute-sim run: " << problem << "\n" << RunUsage;
    return 2;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A mean as a JSON number with three decimals, the same text on every machine.
std::string Mean(double value) {
    std::string text = fmt::format("{:.3f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

bool HasGrasp(const core::EnemyType& type) {
    for (const auto* trait : type.OnKilledTraits) {
        if (dynamic_cast<const core::Grasp*>(trait) != nullptr)
            return true;
    }
    return false;
}

void Trace(Game& game, int k, const BotChoice& choice) {
    const core::Player& hero = *game.GetPlayer();
    const auto at = hero.GetTile()->Position();
    std::string board;
    for (int y = game.GetBoard().Height() - 1; y >= 0; --y) {
        board += "\n    ";
        for (int x = 0; x < game.GetBoard().Width(); ++x) {
            const core::Tile& tile = game.GetBoard().At(x, y);
            const core::Unit* unit = tile.GetUnit();
            const std::string id = unit == nullptr ? "." : unit->Id();
            const auto slash = id.find('/');
            const std::string name = slash == std::string::npos ? id : id.substr(slash + 1);
            board += fmt::format("{:>12}{}{}", name.substr(0, 12), tile.Damage(),
                                 tile.Blights() > 0 ? '*' : ' ');
        }
    }
    std::string what = choice.kind == BotChoice::Kind::HeroAction ? "hero action"
                       : choice.kind == BotChoice::Kind::EndTurn  ? "end turn"
                                                                  : "";
    if (choice.kind == BotChoice::Kind::PlayCard) {
        what = fmt::format("{} to ({}, {})", choice.card->GetPiece().Id(),
                           choice.tile->Position().x, choice.tile->Position().y);
    }
    std::cerr << fmt::format(
        "run {} floor {} turn {} {} hero ({}, {}) lives {} shields {} moves {} gold {}: {}{}\n", k,
        game.FloorIndex, hero.TotalTurns, core::GameStateName(game.State), at.x, at.y, hero.Lives,
        hero.Shields, hero.Moves, hero.Gold, what, board);
}

}  // namespace

std::uint64_t RunSeed(std::int32_t seed, int k) {
    return SplitMix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) ^
                    static_cast<std::uint32_t>(k));
}

RunOutcome PlayRun(HeadlessHost& host, const RunOptions& options, int k) {
    const std::uint64_t seed = RunSeed(options.seed, k);
    // Every fresh gameplay seed and the spawning traits' picks come from the general
    // generator, so seeding it makes the whole run a function of the seed.
    goodies::RandomExtensions::General().seed(static_cast<std::uint32_t>(seed));
    auto policy = MakePolicy(options.policy, static_cast<std::int32_t>(seed >> 32));

    Game& game = host.NewGame();
    // A fresh profile has only the first character; the bot plays as a player who has unlocked
    // the one it was given, so a won run is recorded against that character.
    game.UnlockCharacter(options.character);
    game.PlayerTypeId = options.character;
    game.DungeonId = options.dungeon;
    game.ChainLevel = options.chain;
    game.RunSeedChoice = options.runSeed;
    game.StartGame(false);
    core::Player& hero = *game.GetPlayer();
    core::EnemyManager& enemies = game.GetEnemyManager();

    RunOutcome outcome;
    bool finished = false;
    int gold = hero.Gold;
    // What would end the run if the hero's last life went now.
    std::string graspCause;
    std::set<const core::Enemy*> watched;
    goodies::Subscriptions subscriptions;

    subscriptions += game.FinishedRun.Subscribe([&] { finished = outcome.won = true; });
    if (game.IsTutorialDungeon())
        subscriptions += game.WonGame.Subscribe([&] { finished = outcome.won = true; });
    subscriptions += game.ChangedTurn.Subscribe([&] { graspCause.clear(); });
    subscriptions += hero.GainedGold.Subscribe([&] {
        outcome.goldGained += std::max(0, hero.Gold - gold);
        gold = hero.Gold;
    });
    subscriptions += hero.LostGold.Subscribe([&] { gold = hero.Gold; });
    // Subscribed after the headless presentation, which answers the attack with the hit: by
    // the time this runs, the hit has been taken.
    const auto watch = [&](core::Enemy& enemy) {
        // The tutorial's hero cannot fall: a blow that would end it leaves a life.
        if (game.IsTutorialDungeon() || !watched.insert(&enemy).second)
            return;
        subscriptions += enemy.Attacked.Subscribe([&, attacker = &enemy](core::Player&, float) {
            if (outcome.killer.empty() && hero.Lives <= 0)
                outcome.killer = attacker->Type().Id();
        });
    };
    subscriptions += enemies.SpawnedEnemy.Subscribe(watch);
    subscriptions += enemies.RemovedEnemy.Subscribe([&](core::Enemy& enemy) {
        if (HasGrasp(enemy.Type()))
            graspCause = enemy.Type().Id();
    });
    subscriptions += hero.LostLife.Subscribe([&] {
        if (outcome.killer.empty() && hero.Lives <= 0 && !game.IsTutorialDungeon())
            outcome.killer = graspCause.empty() ? "Blight" : graspCause;
    });

    const auto ended = [&] { return finished || game.State == GameState::Losing; };
    std::optional<double> inputSince;
    TutorialPanel& panel = host.Panel();
    const auto mayDecide = [&] {
        // The tutorial's panel waits for its continue button.
        if (panel.IsWaitingForButton())
            return true;
        const bool playing = game.State == GameState::Fighting || game.State == GameState::Shopping;
        if (!playing || !hero.IsAcceptingInput() || game.IsProcessingMidTurnTriggers) {
            inputSince.reset();
            return false;
        }
        // On the stairs (or the portal) the shop is over; it closes input at its next look.
        const core::Tile* at = hero.GetTile();
        const core::Board& board = game.GetBoard();
        if (game.State == GameState::Shopping &&
            (at == &board.FloorExitTile() || (game.IsVictoryFloor() && at == &board.RunExitTile())))
            return false;
        if (!inputSince)
            inputSince = host.Clock().Now();
        // Deal, loot and offers first; a board that never settles is played as it stands.
        return !host.HasPendingTimedWaits() || host.Clock().Now() - *inputSince > MaxSettleSeconds;
    };

    int decisionsThisTurn = 0;
    int lastTurn = -1;
    bool stuck = false;
    while (!stuck) {
        if (!host.RunUntil([&] { return ended() || mayDecide(); }, MaxFramesPerDecision)) {
            outcome.killer = "TurnLimit";
            break;
        }
        if (ended())
            break;
        if (panel.IsWaitingForButton()) {
            panel.ProgressWithButton();
            continue;
        }
        if (hero.TotalTurns != lastTurn) {
            lastTurn = hero.TotalTurns;
            decisionsThisTurn = 0;
        }
        if (hero.TotalTurns > MaxTurns || ++decisionsThisTurn > MaxDecisionsPerTurn) {
            outcome.killer = "TurnLimit";
            break;
        }
        const bool fighting = game.State == GameState::Fighting;
        const BotChoice choice =
            fighting ? policy->ChooseFightingPlay(game) : policy->ChooseShoppingStep(game);
        if (options.trace)
            Trace(game, k, choice);
        inputSince.reset();
        switch (choice.kind) {
            case BotChoice::Kind::PlayCard:
                hero.PlayCard(*choice.card, *choice.tile);
                break;
            case BotChoice::Kind::HeroAction:
                hero.ConsumeCharges();
                break;
            case BotChoice::Kind::EndTurn:
                if (fighting) {
                    game.SkipTurn();
                } else {
                    // No way to the stairs: the shop cannot be left.
                    outcome.killer = "TurnLimit";
                    stuck = true;
                }
                break;
        }
    }
    outcome.won = outcome.won && outcome.killer.empty();
    if (!outcome.won && outcome.killer.empty())
        outcome.killer = "TurnLimit";
    outcome.floor = game.FloorIndex;
    outcome.turns = hero.TotalTurns;
    outcome.damageTaken = hero.TotalDamageTaken;
    outcome.kills = hero.TotalKills;
    subscriptions.Clear();
    return outcome;
}

std::string SummaryJson(const RunSummary& summary) {
    std::string floors;
    for (const int count : summary.floorsReached)
        floors += fmt::format("{}{}", floors.empty() ? "" : ", ", count);
    std::string killers;
    for (const auto& [id, count] : summary.killers)
        killers += fmt::format("{}{}: {}", killers.empty() ? "" : ", ", Quoted(id), count);
    const RunOptions& o = summary.options;
    return fmt::format(
        "{{\"character\": {}, \"dungeon\": {}, \"chain\": {}, \"policy\": {}, \"runs\": {}, "
        "\"wins\": {}, \"floorsReached\": [{}], \"meanTurns\": {}, \"meanDamageTaken\": {}, "
        "\"meanKills\": {}, \"meanGold\": {}, \"killers\": {{{}}}{}}}",
        Quoted(o.character), Quoted(o.dungeon), o.chain, Quoted(o.policy), o.runs, summary.wins,
        floors, Mean(summary.meanTurns), Mean(summary.meanDamageTaken), Mean(summary.meanKills),
        Mean(summary.meanGold), killers,
        o.runSeed.empty() ? std::string() : ", \"runSeed\": " + Quoted(o.runSeed));
}

int Run(const std::vector<std::string_view>& args) {
    RunOptions options;
    std::string dataFolder = DataFolder();
    bool hasCharacter = false, hasDungeon = false, hasChain = false, hasRuns = false,
         hasSeed = false;
    if (args.size() % 2 != 0)
        return Usage("every option takes a value");
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto option = args[i];
        const auto value = args[i + 1];
        if (option == "--character") {
            options.character = value;
            hasCharacter = true;
        } else if (option == "--dungeon") {
            options.dungeon = value;
            hasDungeon = true;
        } else if (option == "--chain") {
            const auto chain = ParseNumber<int>(value);
            if (!chain || *chain < 0 || *chain > core::GameContext::MaxChainLevel) {
                return Usage(fmt::format("--chain takes a chain level from 0 to {}, not \"{}\"",
                                         core::GameContext::MaxChainLevel, value));
            }
            options.chain = *chain;
            hasChain = true;
        } else if (option == "--runs") {
            const auto runs = ParseNumber<int>(value);
            if (!runs || *runs < 1)
                return Usage(
                    fmt::format("--runs takes a number of runs from 1, not \"{}\"", value));
            options.runs = *runs;
            hasRuns = true;
        } else if (option == "--seed") {
            const auto seed = ParseNumber<std::int32_t>(value);
            if (!seed)
                return Usage(fmt::format("--seed takes a 32-bit integer, not \"{}\"", value));
            options.seed = *seed;
            hasSeed = true;
        } else if (option == "--run-seed") {
            options.runSeed = marchbrute::RunSeed::Normalize(value);
            if (options.runSeed.empty())
                return Usage("--run-seed takes a seed of digits or words, not an empty one");
            hasSeed = true;
        } else if (option == "--policy") {
            if (value != "random" && value != "greedy" && value != "expert")
                return Usage(
                    fmt::format("--policy is random, greedy or expert, not \"{}\"", value));
            options.policy = value;
        } else if (option == "--data") {
            dataFolder = std::string(value);
        } else if (option == "--trace") {
            options.trace = value == "on";
        } else {
            return Usage(fmt::format("unknown option \"{}\"", option));
        }
    }
    if (!hasCharacter || !hasDungeon || !hasChain || !hasRuns || !hasSeed)
        return Usage(
            "--character, --dungeon, --chain, --runs and --seed (or --run-seed) are all needed");

    std::unique_ptr<GameContent> content;
    try {
        content = std::make_unique<GameContent>(LoadGameContent(dataFolder));
    } catch (const AssetLoadError& error) {
        std::cerr << "marchbrute-sim run: the game data in " << dataFolder << " does not load.\n"
                  << error.what() << "\n";
        return 1;
    }
    const auto* character = content->assets.Find<core::PlayerType>(options.character);
    const auto* dungeon = content->assets.Find<core::Dungeon>(options.dungeon);
    if (character == nullptr || dungeon == nullptr) {
        std::cerr << "marchbrute-sim run: no " << (character == nullptr ? "character" : "dungeon")
                  << " \"" << (character == nullptr ? options.character : options.dungeon)
                  << "\" in " << dataFolder << ".\nCharacters:";
        for (const auto* type : content->data.playerTypes)
            std::cerr << " " << type->Id();
        std::cerr << "\nDungeons:";
        for (const auto* known : content->data.dungeons)
            std::cerr << " " << known->Id();
        std::cerr << "\n";
        return 1;
    }

    // The rules log what a player never sees; a tool run keeps standard error for its own
    // report and counts the errors instead.
    int errors = 0;
    std::string firstError;
    goodies::Log::SetQuiet(true);
    const auto previous =
        goodies::Log::SetListener([&](goodies::LogLevel level, std::string_view line) {
            if (level != goodies::LogLevel::Error)
                return;
            if (errors++ == 0)
                firstError = line;
            if (options.trace)
                std::cerr << line << "\n";
        });

    const auto started = std::chrono::steady_clock::now();
    RunSummary summary;
    summary.options = options;
    summary.floorsReached.assign(static_cast<std::size_t>(dungeon->FloorCount()) + 1, 0);
    double turns = 0, damage = 0, kills = 0, gold = 0;
    {
        HeadlessHost host(content->data, FrameStep);
        for (int k = 0; k < options.runs; ++k) {
            const RunOutcome outcome = PlayRun(host, options, k);
            summary.wins += outcome.won ? 1 : 0;
            const auto floor = static_cast<std::size_t>(std::max(outcome.floor, 0));
            if (floor >= summary.floorsReached.size())
                summary.floorsReached.resize(floor + 1, 0);
            ++summary.floorsReached[floor];
            turns += outcome.turns;
            damage += outcome.damageTaken;
            kills += outcome.kills;
            gold += outcome.goldGained;
            if (!outcome.won)
                ++summary.killers[outcome.killer];
        }
    }
    const double runs = options.runs;
    summary.meanTurns = turns / runs;
    summary.meanDamageTaken = damage / runs;
    summary.meanKills = kills / runs;
    summary.meanGold = gold / runs;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    goodies::Log::SetListener(previous);
    goodies::Log::SetQuiet(false);

    const std::string json = SummaryJson(summary) + "\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::cerr << fmt::format("marchbrute-sim run: {} runs in {:.2f} s ({:.0f} runs per second)\n",
                             options.runs, seconds, runs / std::max(seconds, 1e-9));
    if (errors > 0) {
        std::cerr << fmt::format("marchbrute-sim run: the rules logged {} errors; the first: {}\n",
                                 errors, firstError);
    }
    return 0;
}

}  // namespace marchbrute::sim
