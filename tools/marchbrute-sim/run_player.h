#pragma once

#include <cstdint>
#include <string>

namespace marchbrute {
class HeadlessHost;
}

namespace marchbrute::sim {

// What `marchbrute-sim run` is asked to play.
struct RunOptions {
    std::string character;
    std::string dungeon;
    int chain = 0;
    int runs = 1;
    std::int32_t seed = 0;
    // The run seed every run of the batch starts from (as a player enters it on the dungeon
    // screen); empty for a fresh one per run, drawn from the batch's seed.
    std::string runSeed;
    std::string policy = "greedy";
    // Writes every decision of every run to standard error, for finding out why a bot fails.
    bool trace = false;
};

// How one run went. `floor` is the floor index it ended on (the victory floor's index, the
// floor count, for a won run); `killer` names what ended a lost run: an enemy type id,
// "Blight", or "TurnLimit" for a run the bot could not finish.
struct RunOutcome {
    bool won = false;
    int floor = 0;
    int turns = 0;
    int damageTaken = 0;
    int kills = 0;
    int goldGained = 0;
    std::string killer;
};

// The seed of run k of a batch seeded with `seed`: runs of one batch differ, and the same seed
// and k always give the same run.
std::uint64_t RunSeed(std::int32_t seed, int k);

// Plays run k of the batch to its end with the bot, through the calls a player makes: cards
// onto squares, the hero action, the end of the turn, shop steps, and the portal of the victory
// floor. The host's data must hold the options' character and dungeon.
RunOutcome PlayRun(HeadlessHost& host, const RunOptions& options, int k);

}  // namespace marchbrute::sim
