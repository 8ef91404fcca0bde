// Rules throughput. Each benchmark prints a figure that can be compared across commits.
#include <benchmark/benchmark.h>

#include "goodies/cached_waits.h"
#include "goodies/random.h"
#include "goodies/random_extensions.h"
#include "goodies/sequence.h"

namespace {

void BM_RandomRawSamples(benchmark::State& state) {
    goodies::Random random(42);
    for (auto _ : state)
        benchmark::DoNotOptimize(random.NextRaw());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomRawSamples);

goodies::Sequence Waiter(int steps) {
    for (int i = 0; i < steps; ++i)
        co_await goodies::CachedWaits::WaitForSeconds(0.1f);
}

// Timed waits resumed per second on the manual clock: the cost of the sequence machinery.
void BM_SequenceWaits(benchmark::State& state) {
    for (auto _ : state) {
        goodies::ManualClock clock;
        goodies::Scheduler scheduler(clock);
        goodies::ManualDriver driver(scheduler, clock);
        for (int i = 0; i < 16; ++i)
            scheduler.Start(Waiter(64));
        driver.RunUntilIdle();
    }
    state.SetItemsProcessed(state.iterations() * 16 * 64);
}
BENCHMARK(BM_SequenceWaits);

}  // namespace
