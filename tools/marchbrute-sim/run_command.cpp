/*
 * Parses the options of a batch of bot-played runs, loads the game data, plays the runs one after
 * another on a single host and prints their totals as one JSON line. Run gathers the arguments
 * into a RunOptions, passes it with each run index to PlayRun, folds every RunOutcome into a
 * RunSummary and lets SummaryJson turn that into text. Arguments are checked before the data is
 * loaded, and both ids are looked up before the log is redirected, so the early returns leave the
 * logging as it was. Run writes just the summary to standard output; usage, failures and timing go
 * to standard error.
 */
#include "run_command.h"
#include "data_folder.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/dungeon.h"
#include "core/game_context.h"
#include "core/player_type.h"
#include "game/data/asset_load_error.h"
#include "game/data/game_content.h"
#include "game/headless_host.h"
#include "game/run_seed.h"
#include "goodies/log.h"

namespace marchbrute::sim {

namespace {

// Predicate waits are polled once per frame; the bot's game needs no finer grain than this.
constexpr double FrameStep = 0.05;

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

// Hands back the exit code itself, so a failed check in Run reports the problem and leaves in one
// statement.
int Usage(std::string_view problem) {
    std::cerr << "marchbrute-sim run: " << problem << "\n" << RunUsage;
    return 2;
}

// Accepts the text only if all of it is one number that fits T. "12x" stops before the end, "" and
// " 12" hold no number at their start, and a value too large for T sets ec; each of these gives
// nullopt.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// A mean as a JSON number with three decimals, the same text on every machine.
std::string Mean(double value) {
    // Fixed notation first, then the padding goes: 12.5 becomes "12.500" and then "12.5", while 10
    // becomes "10.000", "10." and then "10". The decimal point stops the loop, so zeros of the
    // whole part survive.
    std::string text = fmt::format("{:.3f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Returns the text with its surrounding quotes, with inner quotes and backslashes escaped, so
// callers insert it into the JSON as it is.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

}  // namespace

std::string SummaryJson(const RunSummary& summary) {
    std::string floors;
    for (const int count : summary.floorsReached)
        floors += fmt::format("{}{}", floors.empty() ? "" : ", ", count);
    // The map iterates in id order, so the killers print in the same order whichever of them came
    // first in the batch.
    std::string killers;
    for (const auto& [id, count] : summary.killers)
        killers += fmt::format("{}{}: {}", killers.empty() ? "" : ", ", Quoted(id), count);
    const RunOptions& o = summary.options;
    // Doubled braces are literal ones for fmt. The last placeholder is either empty or a whole ",
    // \"runSeed\": ..." member with its own comma, so the key is absent when no run seed was
    // given.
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
    // The loop below reads args[i + 1] unchecked; an even count is what keeps that index in range.
    // An option given twice keeps its later value.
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
            // A run seed satisfies the need for --seed. options.seed then stays 0 unless --seed is
            // given too, and PlayRun still mixes it with k to seed the general generator and the
            // bot.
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

    // Declared outside the try block because the host below is built on this content, which has to
    // outlive it.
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
    // PlayRun needs both ids to exist in the host's data. When both are unknown, the message names
    // the character.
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
    // The listener captures locals of this function by reference, so the previous one has to be
    // back in place before Run returns.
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
    // One slot more than the dungeon has floors, since a won run ends on the index equal to the
    // floor count. Three floors give indices 0 to 3, and floors where no run ended print as 0.
    summary.floorsReached.assign(static_cast<std::size_t>(dungeon->FloorCount()) + 1, 0);
    double turns = 0, damage = 0, kills = 0, gold = 0;
    {
        // The host lives in its own block, so it is destroyed while the listener is still set and
        // errors logged during its teardown are counted as well.
        HeadlessHost host(content->data, FrameStep);
        for (int k = 0; k < options.runs; ++k) {
            const RunOutcome outcome = PlayRun(host, options, k);
            summary.wins += outcome.won ? 1 : 0;
            // A negative index would turn into a huge one when cast to size_t, so it counts as
            // floor 0. An index past the end grows the list instead: floor 5 with four slots
            // resizes it to six.
            const auto floor = static_cast<std::size_t>(std::max(outcome.floor, 0));
            if (floor >= summary.floorsReached.size())
                summary.floorsReached.resize(floor + 1, 0);
            ++summary.floorsReached[floor];
            turns += outcome.turns;
            damage += outcome.damageTaken;
            kills += outcome.kills;
            gold += outcome.goldGained;
            // PlayRun gives every lost run a killer, so these counts add up to runs minus wins:
            // 100 runs with 40 wins leave 60 here.
            if (!outcome.won)
                ++summary.killers[outcome.killer];
        }
    }
    // The --runs check guarantees at least 1, so the means never divide by zero. As a double it
    // also keeps fractions: 15 turns over 2 runs give 7.5.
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
    // Timing differs from one execution to the next, so it stays out of the summary. The lower
    // bound on seconds keeps the rate finite if the clock shows no time passing.
    std::cerr << fmt::format("marchbrute-sim run: {} runs in {:.2f} s ({:.0f} runs per second)\n",
                             options.runs, seconds, runs / std::max(seconds, 1e-9));
    // Logged errors are reported but leave the exit code at 0, as the batch was still played and
    // summarised.
    if (errors > 0) {
        std::cerr << fmt::format("marchbrute-sim run: the rules logged {} errors; the first: {}\n",
                                 errors, firstError);
    }
    return 0;
}

}  // namespace marchbrute::sim
