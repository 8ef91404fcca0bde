// Whole runs: a scene load, then a new run played by the bot through the real run flow (floor
// starts with their saves, fights, shops, the victory floor) until it is lost or won, on a
// manual clock. And the peak memory of such runs, measured in a fresh process.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dungeon.h"
#include "support/bot_player.h"
#include "support/child_process.h"
#include "support/headless_run_host.h"
#include "support/real_content.h"
#include "support/registry.h"

namespace marchbrute::bench {
namespace {

constexpr std::uint32_t runsPerBatch = 32;
constexpr int memoryProbeRuns = 32;

BotRunResult PlayOneRun(std::string_view dungeonId, std::uint32_t seed) {
    HeadlessRunHost host;
    host.Load();
    BotPlayer bot(seed);
    return bot.PlayRun(host, {.dungeonId = dungeonId, .seed = seed});
}

// Every iteration plays the same batch of seeds, so the figures of two commits compare the same
// runs whatever the iteration count.
void BM_BotRun(benchmark::State& state, const core::Dungeon* dungeon) {
    RealContent();
    BotRunResult total;
    int wins = 0;
    int unfinished = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 1; seed <= runsPerBatch; ++seed) {
            const BotRunResult run = PlayOneRun(dungeon->Id(), seed);
            wins += run.won ? 1 : 0;
            unfinished += run.finished ? 0 : 1;
            total.floorsWon += run.floorsWon;
            total.turns += run.turns;
            total.plays += run.plays;
        }
    }
    const auto runs = static_cast<double>(state.iterations() * runsPerBatch);
    state.SetItemsProcessed(state.iterations() * runsPerBatch);
    state.counters["wins"] = wins / runs;
    state.counters["floors_won"] = total.floorsWon / runs;
    state.counters["turns"] = total.turns / runs;
    state.counters["plays"] = total.plays / runs;
    if (unfinished > 0)
        state.counters["unfinished"] = unfinished / runs;
}

// In the child: the data alone, or the data and a number of bot runs.
int MemoryProbe(const std::vector<std::string>& args) {
    RealContent();
    if (args.size() == 2) {
        const core::Dungeon& dungeon = RealDungeon(args[0]);
        const int runs = std::stoi(args[1]);
        for (int i = 0; i < runs; ++i) {
            if (!PlayOneRun(dungeon.Id(), static_cast<std::uint32_t>(i + 1)).finished)
                return 1;
        }
    }
    return 0;
}
const ProbeRegistration memoryProbe("memory", &MemoryProbe);

// The time shown is the child's whole life: start, loading, runs, exit.
void BM_PeakMemory(benchmark::State& state, std::vector<std::string> args) {
    double peak = 0;
    for (auto _ : state) {
        std::vector<std::string> probe{"memory"};
        probe.insert(probe.end(), args.begin(), args.end());
        const ChildRun run = RunProbeInChild(probe);
        if (!run.ok) {
            state.SkipWithError("the probe failed; run it with --probe to see why");
            return;
        }
        state.SetIterationTime(run.exitSeconds);
        peak = std::max(peak, run.peakRssMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

const BenchmarkRegistration registration([] {
    for (const core::Dungeon* dungeon : RealDungeons()) {
        benchmark::RegisterBenchmark(("BM_BotRun/" + DungeonName(*dungeon)).c_str(), BM_BotRun,
                                     dungeon)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_PeakMemory/LoadData", BM_PeakMemory,
                                 std::vector<std::string>{})
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const core::Dungeon* dungeon : RealDungeons()) {
        benchmark::RegisterBenchmark(
            ("BM_PeakMemory/BotRuns:" + std::to_string(memoryProbeRuns) + "/" +
             DungeonName(*dungeon))
                .c_str(),
            BM_PeakMemory, std::vector<std::string>{dungeon->Id(), std::to_string(memoryProbeRuns)})
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
});

}  // namespace
}  // namespace marchbrute::bench
