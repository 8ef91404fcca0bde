/*
 * Wins three floors in a headless game, moves the hero to a chosen square just before the last
 * win, and checks what stands on the victory floor. The fixture collects the log's error lines
 * along the way, so trouble that leaves the squares looking right still fails the test. The test
 * runs once for each square listed at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/enemy.h"
#include "core/player.h"
#include "core/tile.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

// The boss may die with the hero standing where the victory floor's gate or a pillar belongs.
// The hero steps back to the entrance first, so every obstacle gets its square.
class VictoryFloorTest : public ::testing::TestWithParam<goodies::Vector2Int> {
  protected:
    VictoryFloorTest() {
        // SetListener returns the listener it replaces, which is kept so the destructor can put it
        // back.
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                if (level == goodies::LogLevel::Error)
                    errors.emplace_back(line);
            });
        goodies::Log::SetQuiet(true);
    }
    ~VictoryFloorTest() override {
        // The listener writes to this object, so it has to be replaced before the errors list is
        // destroyed.
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    fakes::HeadlessGame world{3};
    std::vector<std::string> errors;
    goodies::Log::Listener previous;
};

TEST_P(VictoryFloorTest, EveryObstacleStandsOnItsSquareWhereverTheHeroKilledTheBoss) {
    world.Load();
    world.StartNewRun();
    for (int floor = 0; floor < 3; ++floor) {
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        if (floor == 2)
            world.Hero().Move(world.CurrentGame().GetBoard()[GetParam()]);
        world.WinFloorNow();
        ASSERT_TRUE(world.RunUntilHeroCanShop());
        if (floor < 2)
            world.LeaveShopByStairs();
    }
    Game& game = world.CurrentGame();
    ASSERT_TRUE(game.IsVictoryFloor());
    core::Board& board = game.GetBoard();
    const int top = board.Height() - 1, right = board.Width() - 1;
    // An empty square gives "nothing", so a missing obstacle fails with a readable comparison and
    // not with a null pointer.
    auto idAt = [&](goodies::Vector2Int p) {
        const core::Unit* unit = board[p].GetUnit();
        return unit == nullptr ? std::string("nothing") : unit->Id();
    };
    EXPECT_EQ(idAt({2, top}), "EnemyType/GauntletGate");
    for (auto corner : {goodies::Vector2Int{0, 0}, goodies::Vector2Int{0, top},
                        goodies::Vector2Int{right, 0}, goodies::Vector2Int{right, top}}) {
        EXPECT_EQ(idAt(corner), "EnemyType/GauntletPillar")
            << "corner " << corner.x << "," << corner.y;
    }
    EXPECT_EQ(world.Hero().GetTile(), &board.FloorEntranceTile());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The gate's square (2, 4), two of the pillar corners, and (1, 1), where none of the checked
// obstacles belongs.
INSTANTIATE_TEST_SUITE_P(HeroSquares, VictoryFloorTest,
                         ::testing::Values(goodies::Vector2Int{2, 4}, goodies::Vector2Int{0, 4},
                                           goodies::Vector2Int{4, 0}, goodies::Vector2Int{1, 1}));

}  // namespace
}  // namespace marchbrute
