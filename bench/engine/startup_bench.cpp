// The app's start-up and memory against its yardsticks, measured in the same run: a bare SDL2
// program that opens a window and an accelerated renderer and presents a cleared frame (B0),
// and the same with SDL_image, SDL_ttf and SDL_mixer started (B1), both built from
// bench/baseline. The game goes first to its first screen as the player sees it (`Menu`), and
// to the busiest fight it has. The children run in turn within each iteration, so a busy
// neighbour slows all of them alike; the figures are medians over the iterations.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace marchbrute::bench {
namespace {

// A first frame within this of B1's is the goal; so is memory within these of B0's.
constexpr double firstFrameAllowanceMs = 150;
constexpr double titleMemoryAllowanceMiB = 30;
constexpr double fightMemoryAllowanceMiB = 60;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One child of the comparison: a baseline program beside this one, or the app's probe.
struct Contender {
    std::string name;
    bool baseline = false;
    std::vector<std::string> args;
};

ChildRun Run(const Contender& contender) {
    if (contender.baseline)
        return RunInChild(BenchProgramFolder() + "/" + contender.name, contender.args);
    return RunProbeInChild(contender.args);
}

// Runs each contender once per iteration; false (and the benchmark skipped) when one failed.
bool RunAll(benchmark::State& state, const std::vector<Contender>& contenders,
            std::vector<std::vector<ChildRun>>& runs) {
    runs.assign(contenders.size(), {});
    for (auto _ : state) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const ChildRun run = Run(contenders[i]);
            if (!run.ok || run.signalSeconds < 0) {
                const std::string message = fmt::format("{} ended with {}; run it alone to see why",
                                                        contenders[i].name, run.exitCode);
                state.SkipWithError(message.c_str());
                return false;
            }
            runs[i].push_back(run);
        }
        state.SetIterationTime(runs.back().back().signalSeconds);
    }
    return true;
}

std::vector<double> Milliseconds(const std::vector<ChildRun>& runs) {
    std::vector<double> ms;
    for (const ChildRun& run : runs)
        ms.push_back(run.signalSeconds * 1000);
    return ms;
}

std::vector<double> PeaksMiB(const std::vector<ChildRun>& runs) {
    std::vector<double> peaks;
    for (const ChildRun& run : runs)
        peaks.push_back(run.peakRssMiB);
    return peaks;
}

// Exec to the first presented frame of the game's first screen (the main menu over the game
// scene), of B0 and of B1. The time is the game's; `over_goal_ms` is how far the game is past
// B1 + 150 ms (negative within it). The game's first frame is its cover; `ready_ms` is when the
// screen beneath has every picture and the cover starts to lift, `worst_frame_ms` the longest
// frame of the second after that (the lifting cover and the animated menu, paced as a player's
// loop) and `rasterised_after_ready` the pictures rasterised in that second.
void BM_FirstFrameAgainstBaselines(benchmark::State& state, std::string renderer) {
    const std::vector<Contender> contenders{
        {"marchbrute_baseline_bare", true, {renderer}},
        {"marchbrute_baseline_libraries", true, {renderer}},
        {"game", false, {"app", "Menu", renderer}},
    };
    std::vector<std::vector<ChildRun>> runs;
    if (!RunAll(state, contenders, runs))
        return;
    const double b0 = Median(Milliseconds(runs[0]));
    const double b1 = Median(Milliseconds(runs[1]));
    const double game = Median(Milliseconds(runs[2]));
    state.counters["b0_ms"] = b0;
    state.counters["b1_ms"] = b1;
    state.counters["game_ms"] = game;
    state.counters["over_goal_ms"] = game - (b1 + firstFrameAllowanceMs);
    std::vector<double> ready, worst, rasterised;
    for (const ChildRun& run : runs[2]) {
        const auto line = run.output.find("\nready ");
        if (line == std::string::npos)
            continue;
        std::istringstream fields(run.output.substr(line + 7));
        double values[3]{};
        fields >> values[0] >> values[1] >> values[2];
        // The probe times itself from its own start; the first frame counts from the spawn.
        std::istringstream first(run.signal);
        std::string renderer;
        double steps[3]{};
        first >> renderer >> steps[0] >> steps[1] >> steps[2];
        ready.push_back(run.signalSeconds * 1000 + values[0] - (steps[0] + steps[1] + steps[2]));
        worst.push_back(values[1]);
        rasterised.push_back(values[2]);
    }
    state.counters["ready_ms"] = Median(ready);
    state.counters["worst_frame_ms"] = Median(worst);
    state.counters["rasterised_after_ready"] = Median(rasterised);
    state.SetLabel(runs[2].back().signal.substr(0, runs[2].back().signal.find(' ')));
}

// Peak resident set after 60 drawn frames: B0, the game at its first screen and the game in
// its busiest fight (the fifth gauntlet level of the last dungeon at chain 10). The
// `*_over_b0_MiB` counters are what the game adds to the bare program, against goals of 30 MiB
// at the first screen and 60 MiB in the fight (`*_over_goal_MiB`, negative within them).
void BM_PeakMemoryAgainstBaseline(benchmark::State& state, std::string renderer) {
    const std::vector<Contender> contenders{
        {"marchbrute_baseline_bare", true, {renderer}},
        {"title", false, {"app", "Menu", renderer}},
        {"fight", false, {"app", "Fight", renderer}},
    };
    std::vector<std::vector<ChildRun>> runs;
    if (!RunAll(state, contenders, runs))
        return;
    const double b0 = Median(PeaksMiB(runs[0]));
    const double title = Median(PeaksMiB(runs[1]));
    const double fight = Median(PeaksMiB(runs[2]));
    state.counters["b0_MiB"] = b0;
    state.counters["title_MiB"] = title;
    state.counters["fight_MiB"] = fight;
    state.counters["title_over_b0_MiB"] = title - b0;
    state.counters["fight_over_b0_MiB"] = fight - b0;
    state.counters["title_over_goal_MiB"] = title - b0 - titleMemoryAllowanceMiB;
    state.counters["fight_over_goal_MiB"] = fight - b0 - fightMemoryAllowanceMiB;
}

BENCHMARK_CAPTURE(BM_FirstFrameAgainstBaselines, accelerated, std::string("accelerated"))
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrameAgainstBaselines, software, std::string("software"))
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemoryAgainstBaseline, accelerated, std::string("accelerated"))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marchbrute::bench
