// The loot bar: the row of the floor's purse, its spacing, pieces that vanish, and gathered
// loot that reaches the hero only once its picture has flown to the counter.
#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "presentation/loot_bar_view.h"
#include "support/headless_game.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

// A hero made outside a run, so the loot bar is the only one to credit gathered loot.
class LootBarTest : public ::testing::Test {
  protected:
    // The callback given to the bar returns this one point for every tile, so where a coin starts
    // does not depend on how a board is laid out.
    static constexpr engine::Vec2 squareCentre{700, 500};

    LootBarTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        world.Load();
        world.CurrentGame().DungeonId = world.content.caves.Id();
        hero = &world.CurrentGame().CreatePlayer(world.content.hero, nullptr);
        bar = canvas.Root().AddChild<LootBarView>(resources.Sprites());
        bar->Place({1, 1}, {-40, -40}, bar->SizeDelta());
        bar->SetPivot({1, 1});
        bar->Bind(world.CurrentGame(), [](const core::Tile&) { return squareCentre; });
        canvas.EnsureLayout();
    }
    // This body runs before the members are destroyed. The world goes before the canvas that holds
    // the tweens, so killing them here keeps one from outliving the game it may act on.
    ~LootBarTest() override { canvas.GetTweens().KillAll(); }

    core::LootManager& Loot() { return world.CurrentGame().GetLootManager(); }
    // Frames of the game and of the tweens together, as the app runs them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step();
            // Game and tweens advance by the same step, so a count of frames means the same length
            // of time to both.
            canvas.GetTweens().Update(world.frameStep);
            canvas.Update(world.frameStep);
        }
    }

    // Members are built in the order declared: the canvas takes the address of the resources, so
    // they must come first.
    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    core::Player* hero = nullptr;
    LootBarView* bar = nullptr;
};

TEST(LootBarSpacingTest, MoreThanNinePiecesOverlapToKeepTheRowsWidth) {
    EXPECT_FLOAT_EQ(LootBarView::SpacingFor(9), 3.0f);
    // Nineteen pieces are ten more than nine: 10 * -50 / 19 is about -26.3, and the usual gap of 3
    // brings it to -23.3. A negative gap makes neighbours overlap.
    EXPECT_NEAR(LootBarView::SpacingFor(19), 10.0f * -50.0f / 19.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(LootBarView::SpacingFor(19), -23.3f, 0.05f);
    EXPECT_FLOAT_EQ(LootBarView::SpacingFor(0), 3.0f) << "an empty purse divides by nothing";
}

TEST_F(LootBarTest, BoardGoldFliesFromItsSquareAndCountsOnlyWhenItArrives) {
    core::Tile& tile = world.CurrentGame().GetBoard().At(1, 3);
    Loot().SpawnAndGatherBoardGold(tile);
    ASSERT_EQ(bar->BoardGoldParent()->ChildCount(), 1u);
    const auto* coin = bar->BoardGoldParent()->Child(0);
    EXPECT_NEAR(coin->Position().x, squareCentre.x, 0.5f) << "the coin starts on its square";
    const int gold = hero->Gold;
    EXPECT_EQ(hero->Gold, gold) << "not the hero's before it reaches the counter";
    Frames(12);
    EXPECT_EQ(hero->Gold, gold) << "still flying after 0.2 s";
    // With the 12 frames before, that makes 42, about 0.7 s at 60 frames a second.
    Frames(30);
    EXPECT_EQ(hero->Gold, gold + 1);
    EXPECT_EQ(bar->GoldCount()->Text(), std::to_string(gold + 1));
}

TEST_F(LootBarTest, ThePursesPiecesLineUpVanishAndAreGathered) {
    Loot().Gold = 19;
    // Setting the field alone is not the signal, so the event is raised by hand. No piece has been
    // spawned yet: the spacing comes from the purse's amount, not from the pieces shown.
    fakes::RaiseAsOwner(Loot().GoldAmountCalculated);
    EXPECT_NEAR(bar->LootLayout()->Spacing(), -23.3f, 0.05f);
    Loot().SpawnLootCrystal();
    for (int i = 0; i < 3; ++i)
        Loot().SpawnLootGold(i);
    EXPECT_EQ(bar->ShownPieceCount(), 4u);
    const core::LootPiece* newest = Loot().FloorLoot().back();
    // The view is looked up while its piece is still on the floor. The pointer stays usable after
    // the pop because the view returns to a pool.
    LootPieceView* vanishing = bar->ViewOf(*newest);
    Loot().PopLast();
    // The count drops at once, with no frame run, while the picture is still vanishing.
    EXPECT_EQ(bar->ShownPieceCount(), 3u);
    Frames(150);
    EXPECT_FALSE(vanishing->IsActiveSelf()) << "back in its pool 2 s after popping out";

    hero->Lives = 2;
    const int gold = hero->Gold;
    world.CurrentGame().StartSequence(Loot().GatherLoot());
    Frames(200);
    EXPECT_EQ(bar->ShownPieceCount(), 0u);
    // Three gold pieces less the popped one leave two, worth one each; the 19 set above affects
    // only the spacing here.
    EXPECT_EQ(hero->Gold, gold + 2) << "both remaining gold pieces arrived";
    EXPECT_EQ(hero->Lives, 3) << "and the crystal became a life";
}

}  // namespace
}  // namespace marchbrute::presentation
