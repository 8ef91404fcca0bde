// Whole runs: a fresh game, then a new run played by the simulator's bot policies through the
// real run flow (floor starts with their saves, fights, shops, the victory floor) until it is
// lost or won, on a manual clock. And the peak memory of such runs, measured in a fresh process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dungeon.h"
#include "core/player_type.h"
#include "game/headless_host.h"
#include "run_player.h"
#include "support/child_process.h"
#include "support/real_content.h"
#include "support/registry.h"

namespace marchbrute::bench {
namespace {

// Every iteration plays the same batch of runs, so the figures of two commits compare the same
// runs whatever the iteration count.
constexpr int runsPerBatch = 32;
constexpr std::int32_t batchSeed = 1;

sim::RunOptions Options(const core::Dungeon& dungeon, std::string policy) {
    sim::RunOptions options;
    options.character = RealContent().data.playerTypes.front()->Id();
    options.dungeon = dungeon.Id();
    options.seed = batchSeed;
    options.policy = std::move(policy);
    return options;
}

void BM_BotRun(benchmark::State& state, const core::Dungeon* dungeon, std::string policy) {
    HeadlessHost host(RealContent().data);
    const sim::RunOptions options = Options(*dungeon, std::move(policy));
    int wins = 0;
    int unfinished = 0;
    double floors = 0;
    double turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < runsPerBatch; ++k) {
            const sim::RunOutcome run = sim::PlayRun(host, options, k);
            wins += run.won ? 1 : 0;
            unfinished += run.killer == "TurnLimit" ? 1 : 0;
            floors += run.floor;
            turns += run.turns;
        }
    }
    const auto runs = static_cast<double>(state.iterations() * runsPerBatch);
    state.SetItemsProcessed(state.iterations() * runsPerBatch);
    state.counters["wins"] = wins / runs;
    state.counters["floor"] = floors / runs;
    state.counters["turns"] = turns / runs;
    if (unfinished > 0)
        state.counters["unfinished"] = unfinished / runs;
}

// In the child: `memory` loads the data alone; `memory DUNGEON POLICY` plays a batch of runs.
int MemoryProbe(const std::vector<std::string>& args) {
    RealContent();
    if (args.size() == 2) {
        HeadlessHost host(RealContent().data);
        const sim::RunOptions options = Options(RealDungeon(args[0]), args[1]);
        for (int k = 0; k < runsPerBatch; ++k)
            sim::PlayRun(host, options, k);
    }
    return 0;
}
const ProbeRegistration memoryProbe("memory", &MemoryProbe);

// The time shown is the child's whole life: start, loading, runs, exit.
void BM_PeakMemory(benchmark::State& state, std::vector<std::string> args) {
    double peak = 0;
    std::vector<std::string> probe{"memory"};
    probe.insert(probe.end(), args.begin(), args.end());
    for (auto _ : state) {
        const ChildRun run = RunProbeInChild(probe);
        if (!run.ok || run.peakRssMiB <= 0) {
            std::string message = "the probe failed; run it alone to see why: --probe";
            for (const std::string& arg : probe)
                message += " " + arg;
            state.SkipWithError(message.c_str());
            return;
        }
        state.SetIterationTime(run.exitSeconds);
        peak = std::max(peak, run.peakRssMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

const BenchmarkRegistration registration([] {
    for (const char* policy : {"greedy", "random"}) {
        for (const core::Dungeon* dungeon : RealDungeons()) {
            benchmark::RegisterBenchmark(
                ("BM_BotRun/" + DungeonName(*dungeon) + "/" + policy).c_str(), BM_BotRun, dungeon,
                std::string(policy))
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_PeakMemory/LoadData", BM_PeakMemory,
                                 std::vector<std::string>{})
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    for (const core::Dungeon* dungeon : RealDungeons()) {
        benchmark::RegisterBenchmark(("BM_PeakMemory/BotRuns/" + DungeonName(*dungeon)).c_str(),
                                     BM_PeakMemory,
                                     std::vector<std::string>{dungeon->Id(), "greedy"})
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
});

}  // namespace
}  // namespace marchbrute::bench
