// Floor generation for the real dungeons, as the floor start calls it: the run's generator
// seeded afresh, then `Dungeon::GetFloor`. Every floor kind of a run comes round in turn (the
// normal floors, the boss floor and three gauntlet levels), at the lowest and the highest chain,
// where the budget and so the drawing work are largest.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/dungeon.h"
#include "core/dungeon_floor.h"
#include "goodies/clock.h"
#include "support/real_content.h"
#include "support/registry.h"

namespace marchbrute::bench {
namespace {

constexpr int gauntletLevels = 3;

void BM_FloorGeneration(benchmark::State& state, const core::Dungeon* dungeon, int chain) {
    goodies::ManualClock clock;
    BenchContext game(clock, RealContent().data);
    game.DungeonId = dungeon->Id();
    game.ChainLevel = chain;
    const int floorKinds = dungeon->FloorCount() + gauntletLevels;
    std::int32_t seed = 0;
    double enemies = 0;
    for (auto _ : state) {
        game.RefreshRandom(seed);
        const core::DungeonFloor floor = dungeon->GetFloor(seed % floorKinds, game);
        enemies += static_cast<double>(floor.Enemies().size());
        benchmark::DoNotOptimize(floor.extraMana);
        ++seed;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["enemies"] = enemies / static_cast<double>(state.iterations());
}

const BenchmarkRegistration registration([] {
    for (const core::Dungeon* dungeon : RealDungeons()) {
        for (const int chain : {0, core::GameContext::MaxChainLevel}) {
            const std::string name =
                "BM_FloorGeneration/" + DungeonName(*dungeon) + "/chain:" + std::to_string(chain);
            benchmark::RegisterBenchmark(name.c_str(), BM_FloorGeneration, dungeon, chain);
        }
    }
});

}  // namespace
}  // namespace marchbrute::bench
