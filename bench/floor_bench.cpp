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
constexpr std::int32_t sizeSamples = 1000;

void BM_FloorGeneration(benchmark::State& state, const core::Dungeon* dungeon, int chain) {
    goodies::ManualClock clock;
    BenchContext game(clock, RealContent().data);
    game.DungeonId = dungeon->Id();
    game.ChainLevel = chain;
    const int floorKinds = dungeon->FloorCount() + gauntletLevels;
    const auto generate = [&](std::int32_t seed) {
        game.RefreshRandom(seed);
        return dungeon->GetFloor(seed % floorKinds, game);
    };
    std::int32_t seed = 0;
    for (auto _ : state) {
        const core::DungeonFloor floor = generate(seed++);
        benchmark::DoNotOptimize(floor.extraMana);
    }
    state.SetItemsProcessed(state.iterations());
    // The floors' size, over a fixed set of seeds so it only changes with the data or the rules.
    double enemies = 0;
    for (std::int32_t sample = 0; sample < sizeSamples; ++sample)
        enemies += static_cast<double>(generate(sample).Enemies().size());
    state.counters["enemies"] = enemies / sizeSamples;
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
