/*
 * Plays runs without a screen, leaves them for the main menu and continues them, to prove that a
 * continued run matches the one left behind. A test drives the fake world until a state is
 * reached, takes snapshots of the board, the deal, the shop's stock or the purse, leaves and
 * continues, waits for the same state and compares. The waits matter: a snapshot taken before
 * cards, items or loot have settled would differ for no real reason. What survives in between is
 * the world's files, chiefly run.json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/dungeon.h"
#include "core/dungeon_floor.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/loot_manager.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "game/game.h"
#include "goodies/log.h"
#include "support/headless_game.h"
#include "support/run_state.h"

namespace marchbrute {
namespace {

using core::GameState;

using fakes::BoardState;
using fakes::Deal;
using fakes::ShopStock;

// A run on the tiny world that the tests save, leave for the main menu and continue.
class ContinueTest : public ::testing::Test {
  protected:
    ContinueTest() {
        // The quiet setting is static and outlives the fixture, so the destructor has to switch it
        // back.
        goodies::Log::SetQuiet(true);
        world.Load();
    }
    ~ContinueTest() override { goodies::Log::SetQuiet(false); }

    // Both accessors ask the world anew on each call, because leaving and continuing goes through
    // another load; a reference kept across it might not be the current game.
    Game& game() { return world.CurrentGame(); }
    core::Player& hero() { return world.Hero(); }
    // Throws if no run has been saved, so a missing file fails the test instead of comparing as
    // null.
    nlohmann::json RunFile() { return nlohmann::json::parse(world.files.Files().at("run.json")); }

    // Restarts to the main menu, checks a continue is offered, and continues.
    void LeaveAndContinue() {
        game().FadeAndRestartToMenu(0);
        // Counted so that the wait ends only with a further load; the state checked next then
        // belongs to the new menu and not to the run being left.
        const int loads = world.host->LoadCount();
        // A fatal assertion in a helper ends only the helper. The tests therefore follow this call
        // with an asserted wait of their own.
        ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
        ASSERT_EQ(game().State, GameState::Menu);
        ASSERT_TRUE(game().RunDataExists()) << "the main menu offers a continue";
        game().ContinueGame();
    }
    // Waits for the full hand of three as well as for input, so that the deal is not compared
    // while cards are still missing.
    bool RunUntilDealt() {
        return world.RunUntil([&] {
            return game().State == GameState::Fighting && world.Hero().IsAcceptingInput() &&
                   world.Hero().Hand.size() == 3;
        });
    }
    // Six items mean the stock is complete, and an empty floor means the loot has been gathered,
    // so the gold no longer changes from it.
    bool RunUntilShopIsOut() {
        return world.RunUntil([&] {
            return world.Hero().IsAcceptingInput() && game().GetShopManager().Items().size() == 6 &&
                   game().GetLootManager().FloorLoot().empty();
        });
    }

    fakes::HeadlessGame world;
};

TEST_F(ContinueTest, AFloorComesBackWithItsLayoutDealAndUpgrades) {
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    // Upgrades bought in the shop belong to the deck list from now on.
    hero().Decklist[3]->GainUpgrade(core::Upgrade::Shield);
    hero().Decklist[3]->GainUpgrade(core::Upgrade::Purify);
    hero().Decklist[0]->GainUpgrade(core::Upgrade::Cantrip);
    world.LeaveShopByStairs();
    ASSERT_TRUE(RunUntilDealt());
    // The file already describes the new floor before the menu is opened, so the upgrades gained
    // in the shop are part of this save.
    ASSERT_EQ(RunFile()["gameState"], "Fighting");
    const auto board = BoardState(game());
    const auto deal = Deal(hero());
    const int gold = hero().Gold;
    const int lives = hero().Lives;

    LeaveAndContinue();
    ASSERT_TRUE(RunUntilDealt());
    // Index 1 is the second floor; the first is 0.
    EXPECT_EQ(game().FloorIndex, 1);
    EXPECT_EQ(BoardState(game()), board) << "the saved seed regenerates the floor";
    EXPECT_EQ(Deal(hero()), deal) << "and deals the same cards with the same upgrades";
    EXPECT_EQ(hero().Decklist[3]->Upgrades(),
              (std::vector<core::Upgrade>{core::Upgrade::Shield, core::Upgrade::Purify}));
    EXPECT_EQ(hero().Gold, gold);
    EXPECT_EQ(hero().Lives, lives);
}

TEST_F(ContinueTest, AShopComesBackWithItsStockAndTheLeftoverPurseAlreadyCounted) {
    struct Case {
        int hits;           // taken before the floor is won (the hero has 3 lives)
        int expectedLives;  // saved: lives + the crystal, at most the maximum
    };
    // Two hits leave 1 life, and the crystal makes it 2. With no hits 3 + 1 would be 4, which is
    // held at the maximum of 3.
    for (const Case c : {Case{2, 2}, Case{0, 3}}) {
        SCOPED_TRACE(std::to_string(c.hits) + " hits taken");
        world.StartNewRun();
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        for (int hit = 0; hit < c.hits; ++hit)
            hero().GetDamaged({0, 1});
        // Slow turns have eaten the purse down to its crystal and two gold pieces.
        core::LootManager& loot = game().GetLootManager();
        while (loot.FloorLoot().size() > 3)
            loot.PopLast();
        // Taking pieces from the end has removed gold only, so the life expected from the crystal
        // is still to be had.
        ASSERT_EQ(loot.FloorLootCrystalCount(), 1);
        world.WinFloorNow();
        // Read straight after the win, before the leftover loot is gathered; the save must be
        // exactly the two remaining gold pieces higher.
        const int goldAfterKills = hero().Gold;
        // Waits for the state alone and not for the loot, because the file has to count the
        // leftovers as soon as the shop begins.
        ASSERT_TRUE(world.RunUntil([&] { return game().State == GameState::Shopping; }));
        const auto saved = RunFile();
        EXPECT_EQ(saved["gameState"], "Shopping");
        EXPECT_EQ(saved["gold"], goldAfterKills + 2);
        EXPECT_EQ(saved["lives"], c.expectedLives);
        EXPECT_EQ(saved["floor"], 1);
        ASSERT_TRUE(RunUntilShopIsOut());
        const auto stock = ShopStock(game());

        LeaveAndContinue();
        ASSERT_TRUE(RunUntilShopIsOut());
        EXPECT_EQ(game().State, GameState::Shopping);
        EXPECT_EQ(ShopStock(game()), stock) << "the saved seed stocks the same shop";
        // The saved gold already holds the two pieces, so gathering them again would show here as
        // a surplus.
        EXPECT_EQ(hero().Gold, saved["gold"]) << "no loot left to gather";
        EXPECT_EQ(hero().Lives, saved["lives"]);
        // Ends the run so that the next case starts without a saved one; the wait lets the restart
        // finish first.
        game().AbandonRun();
        const int loads = world.host->LoadCount();
        ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
        ASSERT_FALSE(game().RunDataExists()) << "abandoning deletes the run";
    }
}

TEST_F(ContinueTest, TheVictoryFloorAndTheGauntletComeBackAsTheyWere) {
    world.StartNewRun();
    ASSERT_TRUE(world.WinFloorsToTheLastShop());
    ASSERT_TRUE(game().IsVictoryFloor());
    EXPECT_EQ(RunFile()["gameState"], "Shopping");
    EXPECT_EQ(RunFile()["lives"], RunFile()["maxLives"]) << "saved with full lives";
    const auto victory = BoardState(game());
    // Kept as raw text, so any rewrite with other contents after continuing would show, even in a
    // field this test does not know.
    const auto progress = world.files.Files().at("progress.json");

    LeaveAndContinue();
    // Uses the plain wait for the shop, since the one for six items would never end on a floor
    // without any.
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    EXPECT_TRUE(game().IsVictoryFloor());
    EXPECT_EQ(BoardState(game()), victory) << "the gate and the pillars stand again";
    EXPECT_TRUE(game().GetShopManager().Items().empty());
    EXPECT_EQ(world.files.Files().at("progress.json"), progress) << "nothing new to record";

    // On into the gauntlet: level 2 starts with its top row blighted.
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    // The wait goes from the win straight to the next deal, with no shop to leave in between.
    ASSERT_TRUE(RunUntilDealt());
    ASSERT_EQ(game().FloorIndex, 4);
    const auto gauntlet = BoardState(game());
    // The board is five tiles wide and y counts upwards from 0, so y 4 is the top row.
    for (int x = 0; x < 5; ++x)
        ASSERT_EQ(game().GetBoard().At(x, 4).Blights(), 1) << "gauntlet level 2 blights the top";
    LeaveAndContinue();
    ASSERT_TRUE(RunUntilDealt());
    EXPECT_EQ(game().FloorIndex, 4);
    EXPECT_EQ(BoardState(game()), gauntlet);
}

// The first game reaches its second shop after playing through another one since its load, while
// the continued game loads straight into it. Anything left over from the first shop, such as a
// random sequence already partly used, would give a different stock.
TEST_F(ContinueTest, ALaterShopComesBackWhereTheUninterruptedGameHadIt) {
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(RunUntilShopIsOut());
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(RunUntilShopIsOut());
    // The index goes up with the win, before the shop opens, so the second shop already has index
    // 2.
    ASSERT_EQ(game().FloorIndex, 2);
    const auto stock = ShopStock(game());

    LeaveAndContinue();
    ASSERT_TRUE(RunUntilShopIsOut());
    EXPECT_EQ(ShopStock(game()), stock) << "the second shop of a scene depends on its seed alone";
}

TEST_F(ContinueTest, TheGauntletStopsGrowingAtItsLastLevel) {
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    const core::Dungeon& dungeon = *game().GetDungeon();
    // The largest 32-bit int, so working out the level must neither overflow nor go past the
    // limit.
    const core::DungeonFloor far = dungeon.GetFloor(2147483647, game());
    EXPECT_EQ(far.gauntletLevel, core::Dungeon::MaxGauntletLevel);

    // Jumps to the last index instead of playing up to it; winning there must not raise it
    // further.
    game().FloorIndex = dungeon.MaxFloorIndex();
    world.WinFloorNow();
    EXPECT_EQ(game().FloorIndex, dungeon.MaxFloorIndex()) << "the last level repeats";
}

}  // namespace
}  // namespace marchbrute
