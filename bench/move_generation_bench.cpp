// Move generation on a busy board: every piece of the real data from every square, against the
// enemies of a generated high-chain floor (immune ones block rays, the rest end them). Two
// questions the game asks: every target square of a card (the hand's highlights, a bot's
// choices), and whether a card has any target at all (the stuck check), which the lazy
// sequence answers at its first square.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/piece.h"
#include "goodies/vector2.h"
#include "support/busy_floor.h"
#include "support/real_content.h"

namespace marchbrute::bench {
namespace {

struct MoveWorld {
    MoveWorld() : floor(BusyFloor::Busiest(*RealDungeons().front(), 1)) {
        const auto all = RealContent().assets.All<core::Piece>();
        pieces.assign(all.begin(), all.end());
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y)
                starts.push_back({x, y});
        }
    }
    BusyFloor floor;
    std::vector<const core::Piece*> pieces;
    std::vector<goodies::Vector2Int> starts;
};

// One item is one piece's moves from one square.
void BM_MoveGeneration(benchmark::State& state) {
    MoveWorld world;
    const core::Board& board = world.floor.Game().GetBoard();
    double squares = 0;
    for (auto _ : state) {
        for (const core::Piece* piece : world.pieces) {
            for (const goodies::Vector2Int start : world.starts) {
                for (const goodies::Vector2Int square : piece->PossibleMoves(board, start)) {
                    benchmark::DoNotOptimize(square);
                    ++squares;
                }
            }
        }
    }
    const auto generations =
        static_cast<double>(world.pieces.size() * world.starts.size() * state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(generations));
    state.counters["squares"] = squares / generations;
}

void BM_AnyLegalMove(benchmark::State& state) {
    MoveWorld world;
    const core::Board& board = world.floor.Game().GetBoard();
    int none = 0;
    for (auto _ : state) {
        for (const core::Piece* piece : world.pieces) {
            for (const goodies::Vector2Int start : world.starts)
                none += piece->PossibleMoves(board, start).IsEmpty() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(none);
    state.SetItemsProcessed(static_cast<std::int64_t>(world.pieces.size() * world.starts.size()) *
                            state.iterations());
}

BENCHMARK(BM_MoveGeneration);
BENCHMARK(BM_AnyLegalMove);

}  // namespace
}  // namespace marchbrute::bench
