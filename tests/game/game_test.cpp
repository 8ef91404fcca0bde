/*
 * Plays whole runs of the game without a display and checks them from outside, through the names
 * of raised events, the board, the saved files and simulated time. Each test loads a game into the
 * fixture's world, starts a run, then alternates between forcing a step, such as a won floor, and
 * running frames until the hero can fight or shop. The event log must be attached after a load and
 * again after each reload, because a restart replaces the game. Reading the log empties it, so
 * every comparison covers just the stretch since the previous read.
 */
#include "game/game.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/loot_manager.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "game/game_restarter.h"
#include "game/scene_host.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

using core::GameState;
using core::RestartTarget;
using goodies::Vector2Int;

// Every event of one game, by name, in the order raised.
struct EventLog {
    std::vector<std::string> names;
    goodies::Subscriptions subscriptions;

    void Watch(Game& game) {
        // Drops the handlers on the previously watched game and its names first, so that watching
        // after a reload starts an empty log for the new game.
        subscriptions.Clear();
        names.clear();
        // The handlers keep `this`, so the log must stay at its address while subscribed. The name
        // is captured by value because the parameter is gone once `add` returns.
        auto add = [this](goodies::EventSink<>& event, std::string name) {
            subscriptions += event.Subscribe([this, name] { names.push_back(name); });
        };
        add(game.StartingGame, "StartingGame");
        subscriptions += game.SpawnedPlayer.Subscribe(
            [this](core::Player&) { names.push_back("SpawnedPlayer"); });
        // The index and the start flag become part of the name: index 0 with the flag set gives
        // "StartingFloor 0 start", index 1 without it gives "StartingFloor 1".
        subscriptions +=
            game.StartingFloor.Subscribe([this](const core::Dungeon&, int index, bool start) {
                names.push_back("StartingFloor " + std::to_string(index) + (start ? " start" : ""));
            });
        add(game.SwappingFloor, "SwappingFloor");
        add(game.StartedFloor, "StartedFloor");
        add(game.WonFloor, "WonFloor");
        add(game.WonGame, "WonGame");
        add(game.StartingShopping, "StartingShopping");
        add(game.FinishedShopping, "FinishedShopping");
        add(game.SpawnedVictoryFloor, "SpawnedVictoryFloor");
        add(game.FinishedRun, "FinishedRun");
        add(game.LostGame, "LostGame");
        add(game.RestartingGame, "RestartingGame");
        add(game.RestartingDungeon, "RestartingDungeon");
        add(game.RestartedGame, "RestartedGame");
    }
    // The names since the last call.
    std::vector<std::string> Take() { return std::exchange(names, {}); }
};

// The positions of the floor's enemies, column by column.
std::vector<Vector2Int> EnemySquares(Game& game) {
    std::vector<Vector2Int> squares;
    for (const auto& tile : game.GetBoard().Tiles()) {
        // The cast yields null for an empty tile as well as for a unit of another kind, so neither
        // needs a check of its own.
        if (dynamic_cast<core::Enemy*>(tile->GetUnit()) != nullptr)
            squares.push_back(tile->Position());
    }
    return squares;
}

// The pieces of the hand and then of the draw pile, in order.
std::vector<std::string> DealOrder(core::Player& hero) {
    std::vector<std::string> order;
    for (const core::Card* card : hero.Hand)
        order.push_back(card->GetPiece().Id());
    // The divider keeps hand and draw pile apart: the same cards in the same order but with a
    // different hand size give a different list.
    order.push_back("|");
    for (const core::Card* card : hero.Deck)
        order.push_back(card->GetPiece().Id());
    return order;
}

// What the shop offers, square by square.
std::vector<std::string> ShopStock(Game& game) {
    std::vector<std::string> stock;
    for (const core::ShopItem* item : game.GetShopManager().Items()) {
        const auto square = item->GetTile()->Position();
        std::string line = std::to_string(square.x) + "," + std::to_string(square.y) + " ";
        // Any item that is not an upgrade is written as a life. A life at square (2, 3) for 4 gold
        // would read "2,3 life 4".
        if (const auto* offer = dynamic_cast<const core::UpgradeItem*>(item)) {
            line += offer->ItemCard->GetPiece().Id() + " " +
                    std::string(core::UpgradeName(offer->ItemUpgrade));
        } else {
            line += "life";
        }
        stock.push_back(line + " " + std::to_string(item->Cost));
    }
    return stock;
}

// Both a missing file and malformed JSON throw here, so a test fails at the read and not on a
// comparison with an empty document.
nlohmann::json RunFile(fakes::HeadlessGame& world) {
    return nlohmann::json::parse(world.files.Files().at("run.json"));
}

class GameTest : public ::testing::Test {
  protected:
    // Quiet is a setting of the whole process, not of this world, which is why the destructor
    // switches it back for the tests that follow.
    explicit GameTest(int floorCount = 3) : world(floorCount) { goodies::Log::SetQuiet(true); }
    ~GameTest() override { goodies::Log::SetQuiet(false); }

    void Load() {
        world.Load();
        // Watching begins after the load, so events raised while loading are not in the log.
        events.Watch(world.CurrentGame());
    }
    // Looks the game up on every call. A reference kept across a reload would still mean the game
    // that was replaced.
    Game& game() { return world.CurrentGame(); }
    // Runs frames until the scene has been reloaded; watches the new game's events.
    bool RunUntilReloaded() {
        // The count is taken before any frame runs, so the reload must still be pending when this
        // is called. One that has already happened would not be noticed.
        const int loads = world.host->LoadCount();
        const bool reloaded = world.RunUntil([&] { return world.host->LoadCount() > loads; });
        // This empties the log, so events of the old game, such as "RestartingGame", have to be
        // taken before the call.
        events.Watch(world.CurrentGame());
        return reloaded;
    }

    // Declared before the log and therefore destroyed after it: the subscriptions end while the
    // world still exists.
    fakes::HeadlessGame world;
    EventLog events;
};

TEST_F(GameTest, ADungeonIsPlayedFloorByFloorWithShopsThenTheVictoryFloorThenTheGauntlet) {
    Load();
    world.StartNewRun();
    const int n = game().FloorCount();
    ASSERT_EQ(n, 3);

    // Covers floors 0 and 1 of three. The last floor is left out because it leads to the victory
    // floor and not to a shop.
    for (int floor = 0; floor < n - 1; ++floor) {
        ASSERT_TRUE(world.RunUntilHeroCanFight()) << "floor " << floor;
        EXPECT_EQ(game().FloorIndex, floor);
        EXPECT_TRUE(game().GetShopManager().Items().empty())
            << "a hero who left the shop early takes no offer along";
        // Floor 0 has to be a normal floor, while for floor 1 it is enough not to be the boss
        // floor.
        EXPECT_TRUE(floor == 0 ? game().IsFloorNormal() : !game().IsFloorBoss());
        world.WinFloorNow();
        ASSERT_TRUE(world.RunUntilHeroCanShop()) << "the shop after floor " << floor;
        EXPECT_EQ(game().FloorIndex, floor + 1) << "shops run with the floor index advanced";
        EXPECT_TRUE(game().IsShop());
        // The hero can be ready before the offers are out. Waiting for them gives the empty-shop
        // check of the next pass something to prove.
        ASSERT_TRUE(world.RunUntil([&] { return !game().GetShopManager().Items().empty(); }));
        world.LeaveShopByStairs();
    }
    // Seventeen names: eight for floor 0 with the start of the game, six for floor 1, and three
    // for floor 2, which is entered but not yet won. Only the first floor carries "start".
    std::vector<std::string> expected{
        "StartingGame",     "SpawnedPlayer",    "StartingFloor 0 start", "SwappingFloor",
        "StartedFloor",     "WonFloor",         "StartingShopping",      "FinishedShopping",
        "StartingFloor 1",  "SwappingFloor",    "StartedFloor",          "WonFloor",
        "StartingShopping", "FinishedShopping", "StartingFloor 2",       "SwappingFloor",
        "StartedFloor"};
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(events.Take(), expected);
    EXPECT_TRUE(game().IsFloorBoss());

    // The boss floor: the hero is hurt, then wins the dungeon.
    world.Hero().GetDamaged({0, 1});
    world.WinFloorNow();
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"WonFloor", "WonGame"}));
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    EXPECT_TRUE(game().IsVictoryFloor());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"StartingShopping", "SpawnedVictoryFloor"}));
    EXPECT_TRUE(game().GetShopManager().Items().empty()) << "the victory floor has no shop";

    // Before the hero can move: the gate on the stairs, a pillar on each corner, the run saved
    // with full lives, and the victory recorded.
    core::Board& board = game().GetBoard();
    ASSERT_NE(board.FloorExitTile().GetUnit(), nullptr);
    EXPECT_EQ(board.FloorExitTile().GetUnit()->Id(), "EnemyType/GauntletGate");
    for (const Vector2Int corner :
         {Vector2Int{0, 0}, Vector2Int{0, 4}, Vector2Int{4, 0}, Vector2Int{4, 4}}) {
        ASSERT_NE(board[corner].GetUnit(), nullptr);
        EXPECT_EQ(board[corner].GetUnit()->Id(), "EnemyType/GauntletPillar");
    }
    const auto saved = RunFile(world);
    EXPECT_EQ(saved["gameState"], "Shopping");
    // With three floors the saved index is 3, one past the boss floor at index 2.
    EXPECT_EQ(saved["floor"], n);
    EXPECT_EQ(saved["lives"], saved["maxLives"]);
    EXPECT_EQ(world.Hero().Lives, world.Hero().MaxLives);
    const auto progress = nlohmann::json::parse(world.files.Files().at("progress.json"));
    EXPECT_EQ(progress["characters"][0]["dungeons"][0]["id"], "Dungeon/Caves");
    EXPECT_EQ(progress["characters"].size(), 6u) << "a won run unlocks every character";

    // Through the gate into the gauntlet.
    core::Unit* gate = board.FloorExitTile().GetUnit();
    // The gate occupies the exit tile, so it is struck and its death processed before the hero
    // takes the stairs.
    gate->GetDamaged({0, 1});
    game().GetEnemyManager().ProcessDeaths();
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The name has no "start" suffix: the gauntlet carries on the same run.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"FinishedShopping", "StartingFloor 3",
                                                       "SwappingFloor", "StartedFloor"}));
    EXPECT_EQ(game().FloorIndex, n) << "gauntlet level 1 is at index n";
}

// A dungeon of one floor: the boss floor is the first, and the gauntlet comes soon.
class GauntletTest : public GameTest {
  protected:
    GauntletTest() : GameTest(1) {}

    // Returns void because the ASSERT macros need it. With one dungeon floor the gauntlet begins
    // at index 1, so here the floor index equals the gauntlet level. The log is emptied at the
    // end, and callers see only what happens from level 1 on.
    void ReachGauntlet(int chain) {
        Load();
        world.StartNewRun("Dungeon/Caves", chain);
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        world.WinFloorNow();
        ASSERT_TRUE(world.RunUntilHeroCanShop());
        core::Unit* gate = game().GetBoard().FloorExitTile().GetUnit();
        gate->GetDamaged({0, 1});
        game().GetEnemyManager().ProcessDeaths();
        world.LeaveShopByStairs();
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        ASSERT_EQ(game().FloorIndex, 1);
        events.Take();
    }

    // Draws the board with its highest row first, so the first string is y = 4 on a board five
    // high. A '#' means one blight or more; stacked blights need a look at the tile itself.
    std::vector<std::string> BlightRows() {
        std::vector<std::string> rows;
        core::Board& board = game().GetBoard();
        for (int y = board.Height() - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < board.Width(); ++x)
                row += board.At(x, y).Blights() > 0 ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(GauntletTest, WinningAGauntletFloorHealsAndGoesStraightOnWithMoreBlight) {
    ReachGauntlet(0);
    EXPECT_EQ(BlightRows(), (std::vector<std::string>{".....", ".....", ".....", ".....", "....."}))
        << "gauntlet level 1 adds no blight";

    // The hero enters the next floor wounded unless the win heals, which makes the comparison with
    // the maximum below meaningful.
    world.Hero().GetDamaged({0, 1});
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"WonFloor", "StartingFloor 2",
                                                       "SwappingFloor", "StartedFloor"}))
        << "no shopping phase between gauntlet floors";
    EXPECT_EQ(world.Hero().Lives, world.Hero().MaxLives);
    EXPECT_EQ(BlightRows(),
              (std::vector<std::string>{"#####", ".....", ".....", ".....", "....."}));

    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(game().FloorIndex, 3);
    EXPECT_EQ(BlightRows(), (std::vector<std::string>{"#####", "#####", ".....", ".....", "....."}))
        << "gauntlet level 3 blights the two top rows";
}

TEST_F(GauntletTest, FromChainEightBothSideColumnsAreBlightedToo) {
    // Two wins lead from level 1 to level 3, where the two blighted top rows meet the side columns
    // of chain 8.
    ReachGauntlet(8);
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(BlightRows(),
              (std::vector<std::string>{"#####", "#####", "#...#", "#...#", "#...#"}));
    // The tile (0, 4) is the top left corner: one blight from its row and one from its column make
    // 2, which the drawing cannot show.
    EXPECT_EQ(game().GetBoard().At(0, 4).Blights(), 2) << "a corner gets both blights";
}

TEST_F(GameTest, EachUnfinishedTurnLosesOneLootPieceAndTheWinningTurnNone) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    core::LootManager& loot = game().GetLootManager();
    // Thirteen gold less one for each of the two enemies leaves 11. With the crystal that makes
    // the 12 pieces of floor loot.
    EXPECT_EQ(loot.Gold, 13 - 2) << "floor 0 with two enemies";
    EXPECT_EQ(loot.FloorLoot().size(), 12u) << "a crystal and the gold";
    int popped = 0;
    // Declared after the counter that its handler writes to, so the subscription ends first when
    // the test returns.
    goodies::Subscriptions subscriptions;
    subscriptions += loot.PoppedPiece.Subscribe([&](const core::LootPiece&) { ++popped; });

    game().SkipTurn();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    game().SkipTurn();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(popped, 2);
    // Two skipped turns and the one now open.
    EXPECT_EQ(world.Hero().TotalTurns, 3);

    const int gold = world.Hero().Gold;
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    // The purse empties over several frames, so the gold is compared only once no piece is left.
    ASSERT_TRUE(world.RunUntil([&] { return loot.FloorLoot().empty(); }));
    EXPECT_EQ(popped, 2) << "the winning turn removes no piece";
    // Of the 11 gold, two pieces were lost with the skipped turns, leaving 9. The two enemies add
    // one each, so the hero gains 11.
    EXPECT_EQ(world.Hero().Gold, gold + 2 + 9)
        << "each floor enemy left a gold piece, and the rest of the purse is gathered";
}

// Game time from the hero ending a turn to the hero's next hand, with the given speed stored
// (none: a preference file from before the setting).
double EnemyTurnSeconds(std::optional<AnimationSpeed> speed) {
    // A world of its own for each measurement, because the preference has to be stored before the
    // game loads.
    fakes::HeadlessGame world;
    if (speed)
        world.preferences.SetString("AnimationSpeed", AnimationSpeedName(*speed));
    world.Load();
    world.StartNewRun();
    EXPECT_TRUE(world.RunUntilHeroCanFight());
    const double start = world.clock.Now();
    world.Hero().ClearMoves();
    // Waits for the turn to close first. Otherwise the next wait could be met by the turn still
    // open, and the measured time would be near zero.
    EXPECT_TRUE(world.RunUntil([&] { return !world.Hero().IsAcceptingInput(); }));
    EXPECT_TRUE(world.RunUntilHeroCanFight());
    return world.clock.Now() - start;
}

TEST_F(GameTest, TheAnimationSpeedScalesTheEnemyTurnAndOneXKeepsItsTimings) {
    const double today = EnemyTurnSeconds(std::nullopt);
    ASSERT_GT(today, 1.0) << "the goblins' turn is paced in seconds";
    // Exact equality of two doubles is fair here, since both runs advance the same simulated clock
    // by the same steps.
    EXPECT_EQ(EnemyTurnSeconds(AnimationSpeed::X1), today);
    // Frame-by-frame waits (a view finishing, a tween) are not stretched, so allow a few frames.
    const double frames = 6 * world.frameStep;
    for (const AnimationSpeed speed :
         {AnimationSpeed::X1_5, AnimationSpeed::X2, AnimationSpeed::X3, AnimationSpeed::Instant}) {
        // A turn of 3 seconds at a scale of 2 has to take 1.5 seconds, give or take six frames.
        const double scale = AnimationSpeedScale(speed);
        EXPECT_NEAR(EnemyTurnSeconds(speed), today / scale, frames) << AnimationSpeedName(speed);
    }

    // A change during a run takes effect from the next wait on.
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // Set with the run already under way, which is why the turn is timed here by hand and not
    // through the helper that loads a fresh world.
    game().GetSettings().SetAnimationSpeed(AnimationSpeed::X2);
    const double start = world.clock.Now();
    world.Hero().ClearMoves();
    ASSERT_TRUE(world.RunUntil([&] { return !world.Hero().IsAcceptingInput(); }));
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_NEAR(world.clock.Now() - start, today / 2, frames);
}

TEST_F(GameTest, ContinuingAFloorReplaysItsLayoutAndDeal) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    world.LeaveShopByStairs();
    // Waits for the full hand of three both here and after continuing, so the two deals are
    // compared at the same point.
    ASSERT_TRUE(world.RunUntil([&] { return world.Hero().Hand.size() == 3; }));
    ASSERT_EQ(game().FloorIndex, 1);
    const auto squares = EnemySquares(game());
    const auto deal = DealOrder(world.Hero());
    const int gold = world.Hero().Gold;

    game().FadeAndRestartToMenu(0);
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_EQ(game().State, GameState::Menu);
    ASSERT_TRUE(game().RunDataExists());
    game().ContinueGame();
    ASSERT_TRUE(world.RunUntil([&] { return world.Hero().Hand.size() == 3; }));

    // The third name, after "StartingGame" and "SpawnedPlayer". Floor 1 carries "start" here,
    // though it has none when reached from a shop.
    EXPECT_EQ(events.Take()[2], "StartingFloor 1 start") << "a continued floor is a game start";
    EXPECT_EQ(game().FloorIndex, 1);
    EXPECT_EQ(EnemySquares(game()), squares) << "the same seed gives the same floor";
    EXPECT_EQ(DealOrder(world.Hero()), deal) << "and the same deal";
    EXPECT_EQ(world.Hero().Gold, gold);
}

TEST_F(GameTest, ContinuingAShopReplaysItsStockWithTheLootCountedInAdvance) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    // Stops as soon as the state changes, while the loot is still on its way, to read the save and
    // the size of the purse before anything is gathered.
    ASSERT_TRUE(world.RunUntil([&] { return game().State == GameState::Shopping; }));
    const auto saved = RunFile(world);
    const int purse = static_cast<int>(game().GetLootManager().FloorLoot().size());
    ASSERT_TRUE(world.RunUntil([&] {
        return world.Hero().IsAcceptingInput() && game().GetShopManager().Items().size() == 6;
    })) << "five offers for five cards and a life";
    const auto stock = ShopStock(game());
    ASSERT_TRUE(world.RunUntil([&] { return game().GetLootManager().FloorLoot().empty(); }));
    // Holds only after the gathering: the file written earlier already contained the gold the hero
    // has just finished collecting.
    EXPECT_EQ(saved["gold"], world.Hero().Gold) << "the save counted the purse's gold";
    EXPECT_EQ(saved["lives"], world.Hero().Lives);
    EXPECT_EQ(purse, 12);

    game().FadeAndRestartToMenu(0);
    ASSERT_TRUE(RunUntilReloaded());
    game().ContinueGame();
    ASSERT_TRUE(world.RunUntil([&] {
        return world.Hero().IsAcceptingInput() && game().GetShopManager().Items().size() == 6;
    }));
    EXPECT_EQ(game().State, GameState::Shopping);
    EXPECT_EQ(ShopStock(game()), stock);
    // The saved gold includes the loot, so gathering it again after continuing would count it
    // twice.
    EXPECT_TRUE(game().GetLootManager().FloorLoot().empty()) << "no loot left to gather";
    EXPECT_EQ(world.Hero().Gold, saved["gold"]);
}

TEST_F(GameTest, TheVictoryFloorsPortalEndsTheRunAndRestartsToCharacterSelection) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.WinFloorsToTheLastShop());
    ASSERT_TRUE(game().IsVictoryFloor());
    events.Take();
    world.Hero().Move(game().GetBoard().RunExitTile());
    // The deleted save marks the moment the run is over, and the wait for the restart is timed
    // from there.
    ASSERT_TRUE(world.RunUntil([&] { return !world.files.Exists("run.json"); }));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"FinishedRun", "RestartingGame"}));
    const double left = world.clock.Now();
    ASSERT_TRUE(RunUntilReloaded());
    EXPECT_NEAR(world.clock.Now() - left, 4.5, 0.05) << "4 seconds, then the 0.5 second fade";
    EXPECT_EQ(world.host->Restarter().restartTarget, RestartTarget::CharacterSelect);
    EXPECT_FALSE(game().RunDataExists());
}

TEST_F(GameTest, TwoRestartRequestsInOneFrameUseTheFirstTarget) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    events.Take();
    game().FadeAndRestartToMenu(0);
    game().FadeAndRestartDungeon(0);
    game().FadeAndRestartToCharacterSelect(0);
    // The first call raises its event at once; the later two add nothing, not even
    // "RestartingDungeon".
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"RestartingGame"}));
    ASSERT_TRUE(RunUntilReloaded());
    // The first load of the test and a single reload make two.
    EXPECT_EQ(world.host->LoadCount(), 2);
    EXPECT_EQ(world.host->Restarter().restartTarget, RestartTarget::MainMenu);
    EXPECT_EQ(game().State, GameState::Menu) << "the menus are in charge";
    EXPECT_EQ(game().GetPlayer(), nullptr);
    // Lets everything still pending play out, so that a reload queued behind the first would show
    // in the count.
    world.RunUntilIdle();
    EXPECT_EQ(world.host->LoadCount(), 2) << "one reload for all the requests";
}

TEST_F(GameTest, ADungeonRestartStartsTheSameRunAgainAtOnce) {
    Load();
    world.StartNewRun("Dungeon/Caves", 3);
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    game().FadeAndRestartDungeon(1.0f);
    ASSERT_TRUE(RunUntilReloaded());
    // The new game started its run while loading, before this test could watch it.
    EXPECT_NE(game().GetPlayer(), nullptr);
    EXPECT_EQ(game().DungeonId, "Dungeon/Caves");
    EXPECT_EQ(game().ChainLevel, 3);
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The run was left in the shop with the index already at 1, so 0 shows that it began anew.
    EXPECT_EQ(game().FloorIndex, 0);
}

TEST_F(GameTest, LosingDeletesTheRunOnce) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_TRUE(world.files.Exists("run.json")) << "the floor start saved the run";
    game().TriggerLoss();
    // The second call finds the run already deleted and the state already Losing, and must leave
    // both as they are.
    game().TriggerLoss();
    EXPECT_FALSE(world.files.Exists("run.json"));
    EXPECT_EQ(events.Take().back(), "LostGame");
    EXPECT_EQ(game().State, GameState::Losing);
}

TEST_F(GameTest, AHeroWithoutLivesLosesAtTheStartOfItsTurn) {
    Load();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // Damage alone does not end the run here; the loss comes when the skipped turn leads round to
    // the hero's next one.
    while (world.Hero().Lives > 0)
        world.Hero().GetDamaged({0, 1});
    game().SkipTurn();
    world.RunUntilIdle();
    EXPECT_EQ(game().State, GameState::Losing);
    EXPECT_FALSE(world.Hero().IsAcceptingInput());
}

TEST_F(GameTest, TheTutorialNeverSavesTheRun) {
    // Put in place before loading, so its absence after the new run starts shows both that it was
    // deleted and that no new save replaced it.
    world.files.Files()["run.json"] = "{}";
    Load();
    world.StartNewRun("Dungeon/Tutorial");
    EXPECT_FALSE(world.files.Exists("run.json")) << "a new run deletes the saved one";
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The tutorial's enemies stand on fixed squares, listed by column: x = 0 before x = 2.
    EXPECT_EQ(EnemySquares(game()), (std::vector<Vector2Int>{{0, 0}, {2, 4}}));
    world.WinFloorNow();
    ASSERT_TRUE(world.PressTutorialContinue());
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    // Checked again in the shop, since an ordinary run writes its save on entering one.
    EXPECT_FALSE(world.files.Exists("run.json"));
}

}  // namespace
}  // namespace marchbrute
