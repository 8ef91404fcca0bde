#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/board.h"
#include "core/card.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute::core {
namespace {

// Whole runs of the tiny content between floors: the purse gathered into the hero's gold, the
// stock, a purchase played with the shopping hand, and the price of lives across a saved and
// continued run.
class ShopPhaseTest : public ::testing::Test {
  protected:
    ShopPhaseTest() { goodies::Log::SetQuiet(true); }
    ~ShopPhaseTest() override { goodies::Log::SetQuiet(false); }

    Game& game() { return world.CurrentGame(); }
    ShopManager& shop() { return game().GetShopManager(); }
    Player& hero() { return world.Hero(); }
    LifeItem* Life() {
        for (ShopItem* item : shop().Items()) {
            if (auto* life = dynamic_cast<LifeItem*>(item))
                return life;
        }
        return nullptr;
    }
    // Wins the current floor and waits for the full stock (five offers and a life).
    bool WinIntoFullShop() {
        if (!world.RunUntilHeroCanFight())
            return false;
        world.WinFloorNow();
        return world.RunUntil([&] {
            return hero().IsAcceptingInput() && game().State == GameState::Shopping &&
                   shop().Items().size() == 6 && game().GetLootManager().FloorLoot().empty();
        });
    }
    // Walks up beside the item, off the offers' squares, and steps onto it with the shopping
    // hand's king.
    void BuyWithTheShoppingHand(ShopItem& item) {
        const goodies::Vector2Int square = item.GetTile()->Position();
        const int besideX = square.x == 0 ? 1 : square.x == 4 ? 3 : 2;
        hero().Move(game().GetBoard().At(besideX, square.y));
        hero().PlayCard(*hero().Hand.front(), *item.GetTile());
    }

    fakes::HeadlessGame world;
};

TEST_F(ShopPhaseTest, TheShopSellsALifeWhoseRisenPriceOutlastsASavedAndContinuedRun) {
    world.Load();
    world.StartNewRun();
    ASSERT_TRUE(WinIntoFullShop());
    // The first floor's purse: 13 gold, less two floor enemies, and a crystal at full lives.
    EXPECT_EQ(hero().Gold, 11 + 2) << "purse and the two enemies' board gold";
    LifeItem* life = Life();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->Cost, 5);
    EXPECT_TRUE(life->IsAffordable());
    const int maxLives = hero().MaxLives;
    Tile* lifeSquare = life->GetTile();

    BuyWithTheShoppingHand(*life);
    ASSERT_TRUE(world.RunUntil([&] { return hero().IsAcceptingInput(); }));
    EXPECT_EQ(hero().GetTile(), lifeSquare) << "the hero steps onto the bought item's square";
    EXPECT_EQ(hero().MaxLives, maxLives + 1);
    EXPECT_EQ(hero().Lives, maxLives + 1);
    EXPECT_EQ(hero().Gold, 8);
    EXPECT_EQ(shop().lifeCost, 7);
    EXPECT_EQ(shop().Items().size(), 5u);
    EXPECT_EQ(Life(), nullptr);

    // The next floor saves the run with the new price; the continued run keeps it.
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_TRUE(shop().Items().empty()) << "leaving the shop clears it";
    const auto saved = nlohmann::json::parse(world.files.Files().at("run.json"));
    EXPECT_EQ(saved["lifeCost"], 7);

    game().FadeAndRestartToMenu(0);
    const int loads = world.host->LoadCount();
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    game().ContinueGame();
    EXPECT_EQ(shop().lifeCost, 7);
    ASSERT_TRUE(WinIntoFullShop());
    ASSERT_NE(Life(), nullptr);
    EXPECT_EQ(Life()->Cost, 7);
}

}  // namespace
}  // namespace marchbrute::core
