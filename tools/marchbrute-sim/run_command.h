#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run_player.h"

namespace marchbrute::sim {

// The aggregate the command prints.
struct RunSummary {
    RunOptions options;
    int wins = 0;
    // Index i: the runs that ended on floor i.
    std::vector<int> floorsReached;
    double meanTurns = 0.0;
    double meanDamageTaken = 0.0;
    double meanKills = 0.0;
    double meanGold = 0.0;
    std::map<std::string, int> killers;
};

// `marchbrute-sim run --character ID --dungeon ID --chain C --runs N --seed S
// [--run-seed TEXT] [--policy random|greedy|expert] [--data DIR] [--trace on]`: plays N runs and
// prints the summary as one JSON object on one line; the same arguments always print the same text.
// Returns the exit code: 0, 1 for data that does not load or an unknown character or dungeon, 2 for
// malformed arguments.
int Run(const std::vector<std::string_view>& args);

std::string SummaryJson(const RunSummary& summary);

}  // namespace marchbrute::sim
