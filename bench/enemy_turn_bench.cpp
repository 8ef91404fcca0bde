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

void BM_EnemyTurn(benchmark::State& state, const core::Dungeon* dungeon) {
    std::int32_t deal = 0;
    std::unique_ptr<BusyFloor> floor;
    int turns = turnsPerDeal;
    for (auto _ : state) {
        if (turns == turnsPerDeal) {
            state.PauseTiming();
            floor.reset();
            floor = std::make_unique<BusyFloor>(BusyFloor::Busiest(*dungeon, 1 + deal));
            deal = (deal + 1) % dealSeeds;
            turns = 0;
            state.ResumeTiming();
        }
        BenchContext& game = floor->Game();
        game.StartSequence(game.GetEnemyManager().ProcessTurn());
        floor->RunUntilIdle();
        floor->RefillHero();
        ++turns;
    }
    state.SetItemsProcessed(state.iterations());
    // The boards' crowd, over the deals of the cycle.
    double enemies = 0;
    double carriers = 0;
    for (std::int32_t seed = 1; seed <= dealSeeds; ++seed) {
        const BusyFloor sample(BusyFloor::Busiest(*dungeon, seed));
        enemies += sample.EnemyCount();
        carriers += sample.TraitCarrierCount();
    }
    state.counters["enemies"] = enemies / dealSeeds;
    state.counters["with_traits"] = carriers / dealSeeds;
}

const BenchmarkRegistration registration([] {
    for (const core::Dungeon* dungeon : RealDungeons())
        benchmark::RegisterBenchmark(("BM_EnemyTurn/" + DungeonName(*dungeon)).c_str(),
                                     BM_EnemyTurn, dungeon);
});

}  // namespace
}  // namespace marchbrute::bench
