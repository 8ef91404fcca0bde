// A game that writes no save records, as the simulator's games are: it plays the run a saving
// game plays, keeps its history in memory, and leaves its data folder as it found it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/card.h"
#include "core/piece.h"
#include "core/player.h"
#include "goodies/random_extensions.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

struct UnsavedGameRun {
    std::vector<std::int32_t> floorSeeds;
    std::vector<std::string> hands;
    int gold = 0;
    int turns = 0;
    std::size_t files = 0;
    // The history as the game keeps it after the run is given up.
    std::size_t historyRuns = 0;
};

UnsavedGameRun PlayThreeFloorsAndTheVictoryFloor(bool writesSaves) {
    fakes::HeadlessGame world;
    world.writesSaves = writesSaves;
    goodies::RandomExtensions::General().seed(11);
    world.Load();
    world.StartNewRun();
    UnsavedGameRun run;
    for (int floor = 0; floor < 3; ++floor) {
        EXPECT_TRUE(world.RunUntilHeroCanFight());
        run.floorSeeds.push_back(world.CurrentGame().RandomSeed());
        std::string hand;
        for (const core::Card* card : world.Hero().Hand)
            hand += card->GetPiece().Id() + " ";
        run.hands.push_back(hand);
        world.WinFloorNow();
        EXPECT_TRUE(world.RunUntilHeroCanShop());
        if (floor < 2)
            world.LeaveShopByStairs();
    }
    EXPECT_TRUE(world.CurrentGame().IsVictoryFloor());
    run.gold = world.Hero().Gold;
    run.turns = world.Hero().TotalTurns;
    // Giving the run up records it in the history.
    world.CurrentGame().AbandonRun();
    run.historyRuns = world.CurrentGame().History().runs.size();
    run.files = world.files.Files().size();
    return run;
}

TEST(UnsavedGameTest, PlaysTheRunASavingGamePlaysAndLeavesTheDataFolderEmpty) {
    const UnsavedGameRun saved = PlayThreeFloorsAndTheVictoryFloor(true);
    const UnsavedGameRun unsaved = PlayThreeFloorsAndTheVictoryFloor(false);
    EXPECT_EQ(unsaved.floorSeeds, saved.floorSeeds);
    EXPECT_EQ(unsaved.hands, saved.hands);
    EXPECT_EQ(unsaved.gold, saved.gold);
    EXPECT_EQ(unsaved.turns, saved.turns);
    EXPECT_GE(saved.files, 2u) << "the progress and the history files";
    EXPECT_EQ(unsaved.files, 0u);
    EXPECT_EQ(saved.historyRuns, 1u);
    EXPECT_EQ(unsaved.historyRuns, 1u) << "the unsaved game keeps its history in memory";
}

}  // namespace
}  // namespace marchbrute
