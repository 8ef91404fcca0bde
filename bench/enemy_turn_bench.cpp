// The enemy turn on the busiest floors the real dungeons generate: every enemy attacks, walks
// by its pattern and rules (firing its on-moving traits) and telegraphs anew, on a manual clock
// that jumps from wait to wait, so the figure is the rules' own cost.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "core/dungeon.h"
#include "core/enemy_manager.h"
#include "support/busy_floor.h"
#include "support/real_content.h"
#include "support/registry.h"

namespace marchbrute::bench {
namespace {

// A fight is dealt afresh every so many turns, from a short cycle of seeds, so the figure
// covers a few layouts while every run of the benchmark replays the same turns.
constexpr int turnsPerDeal = 32;
constexpr std::int32_t dealSeeds = 4;

void BM_EnemyTurn(benchmark::State& state, const core::Dungeon* busiest) {
    const core::Dungeon& dungeon = *busiest;
    std::int32_t deal = 0;
    std::unique_ptr<BusyFloor> floor;
    int turns = turnsPerDeal;
    double enemies = 0;
    double carriers = 0;
    for (auto _ : state) {
        if (turns == turnsPerDeal) {
            state.PauseTiming();
            floor.reset();
            floor = std::make_unique<BusyFloor>(BusyFloor::Busiest(dungeon, 1 + deal));
            deal = (deal + 1) % dealSeeds;
            turns = 0;
            state.ResumeTiming();
        }
        BenchContext& game = floor->Game();
        game.StartSequence(game.GetEnemyManager().ProcessTurn());
        floor->RunUntilIdle();
        floor->RefillHero();
        enemies += floor->EnemyCount();
        carriers += floor->TraitCarrierCount();
        ++turns;
    }
    state.SetItemsProcessed(state.iterations());
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["enemies"] = enemies / iterations;
    state.counters["with_traits"] = carriers / iterations;
}
const BenchmarkRegistration registration([] {
    for (const core::Dungeon* dungeon : RealDungeons())
        benchmark::RegisterBenchmark(("BM_EnemyTurn/" + DungeonName(*dungeon)).c_str(),
                                     BM_EnemyTurn, dungeon);
});

}  // namespace
}  // namespace marchbrute::bench
